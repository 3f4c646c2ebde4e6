/*
 * Lays out a search icon and a frameless, transparent line edit over a rounded background that the
 * widget paints itself. SearchIcon decides whether the icon is a button or a static picture. Text
 * changes in the line edit are re-emitted as textChanged, and both Enter and a press of the button
 * end in submitted. The line edit is reachable through edit() so the screen can read or set the
 * text.
 */
#include "features/shared/widgets/search_bar.h"

#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace shared {

using namespace Qt::StringLiterals;

SearchBar::SearchBar(const QString &hint, SearchIcon icon, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    // The fixed 56-pixel height is twice the corner radius of 28 used in paintEvent, so both ends
    // are full semicircles.
    setFixedHeight(56);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 16, 0);
    if (icon == SearchIcon::button) {
        auto *search = new ui::IconButton(ui::icons::search, u"Buscar"_s, this);
        connect(search, &QAbstractButton::clicked, this, &SearchBar::submitted);
        layout->addWidget(search);
        // Tab as the bar reads: the button at the start, then the field.
        QWidget::setTabOrder(search, m_edit);
    } else {
        // Same room as the button, so both bars line their text up alike.
        auto *picture = new QLabel(this);
        picture->setFixedSize(40, 40);
        picture->setAlignment(Qt::AlignCenter);
        // The icon is drawn once here, at 24 pixels in the onSurfaceVariant colour and at the
        // device pixel ratio the widget has while it is being built.
        picture->setPixmap(ui::iconPixmap(
            ui::icons::search, 24, ui::color(ui::scheme().onSurfaceVariant), devicePixelRatioF()));
        layout->addWidget(picture);
    }
    m_edit->setFrame(false);
    m_edit->setFont(ui::font(16));
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(u"Modelo a buscar"_s);
    // A transparent background lets the painted pill show behind the text.
    m_edit->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
    layout->addWidget(m_edit, 1);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchBar::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchBar::submitted);
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // The bar is only filled, with no outline; the half-pixel inset matches the antialiased edge
    // to the widget's pixels.
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    p.fillPath(pill, ui::color(ui::scheme().surfaceContainerHigh));
}

} // namespace shared
