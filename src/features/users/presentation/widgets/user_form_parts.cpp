#include "features/users/presentation/widgets/user_form_parts.h"

#include "ui/buttons.h"
#include "ui/icons.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace users {

using namespace Qt::StringLiterals;

QWidget *formColumn(QWidget *form, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own: it scrolls to whichever field Tab reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(200, 40, 200, 16);
    layout->setSpacing(0);
    layout->addWidget(form);
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QList<shared::CustomDropDownFormField::Item> roleItems(const QString &userLabel)
{
    return {{QString(), u"Selecciona una opcion"_s},
            {u"admin"_s, u"Administrador"_s},
            {u"interno"_s, u"Interno"_s},
            {u"user"_s, userLabel}};
}

ui::TonalButton *saveButton(QWidget *parent)
{
    auto *button = new ui::TonalButton(u"Guardar"_s, parent);
    button->setLeadingIcon(ui::icons::save);
    return button;
}

} // namespace users
