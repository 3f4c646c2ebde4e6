/*
 * Shared pieces for the user forms: a padded column that scrolls vertically, the profile list, the
 * save button and a drawer button wired to a scaffold.
 */
#include "features/users/presentation/widgets/user_form_parts.h"

#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/scaffold.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace users {

using namespace Qt::StringLiterals;

QWidget *formColumn(QWidget *form, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // The content follows the viewport's width and horizontal scrolling is off, so only vertical
    // scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and content do not paint, so the page background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(200, 40, 200, 16);
    layout->setSpacing(0);
    layout->addWidget(form);
    // The stretch keeps the form at the top when the window is taller than the form.
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QList<shared::CustomDropDownFormField::Item> roleItems(const QString &userLabel)
{
    // The empty value comes first as the placeholder choice.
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

void addDrawerButton(ui::Scaffold *scaffold)
{
    // Created without a parent; setLeading reparents it into the app bar.
    auto *menu = new ui::IconButton(ui::icons::menu, u"Abrir menú de navegación"_s);
    QObject::connect(menu, &QAbstractButton::clicked, scaffold,
                     [scaffold] { scaffold->openDrawer(); });
    scaffold->appBar()->setLeading(menu);
}

} // namespace users
