/*
 * Builds a vertical column of MenuRow buttons, one for each entry in a fixed table of icon, title
 * and route, and sends a click to the Router. MenuRow is a hand-painted QAbstractButton: it draws
 * a rounded layer for hover, focus or press, a leading icon, the title and a trailing arrow, and
 * it handles its own keys and hover repaints. The menu keeps pairs of route and row so that
 * showEvent can point its focus proxy at the row of the router's current path.
 */
#include "features/shared/widgets/side_menu.h"

#include "core/routing/router.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace shared {

using namespace Qt::StringLiterals;

namespace {

// A full-width clickable row painted by hand; its button text is the title and m_icon is the
// leading glyph.
class MenuRow : public QAbstractButton
{
public:
    MenuRow(char16_t icon, const QString &title, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFont(ui::font(16));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &s = ui::scheme();
        const QColor fg = ui::color(s.onSurfaceVariant);
        if (underMouse() || hasFocus() || isDown()) {
            QColor layer = ui::color(s.onSurface);
            // A press shows a 12% layer, while hover or focus alone shows 8%.
            layer.setAlphaF(isDown() ? 0.12 : 0.08);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 28, 28);
            p.fillPath(shape, layer);
        }
        const qreal dpr = devicePixelRatioF();
        // At the fixed 56-pixel height the icon's top sits (56 - 24) / 2 = 16 pixels down.
        p.drawPixmap(16, (height() - 24) / 2, ui::iconPixmap(m_icon, 24, fg, dpr));
        p.drawPixmap(width() - 16 - 18, (height() - 18) / 2,
                     ui::iconPixmap(ui::icons::arrowForwardIos, 18, fg, dpr));
        p.setPen(ui::color(s.onSurface));
        p.setFont(font());
        // The text starts after 16 of padding, the 24-pixel icon and a 16-pixel gap, and ends 8
        // pixels before the 18-pixel arrow with its 16 of right padding. Example: a 300-pixel row
        // leaves 300 - 16 - 24 - 16 - 16 - 18 - 8 = 202 pixels for the text.
        p.drawText(QRect(16 + 24 + 16, 0, width() - 16 - 24 - 16 - 16 - 18 - 8, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Keys that ui::clickOnEnter reports as handled go no further.
        if (ui::clickOnEnter(this, e))
            return;
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The drawer keeps these inside its panel, going round at either end.
            focusNextPrevChild(e->key() == Qt::Key_Down);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Ignoring the event passes it on to the parent widgets.
            e->ignore();
            return;
        default:
            // Other keys, Space among them, get the base button's handling.
            QAbstractButton::keyPressEvent(e);
        }
    }
    void enterEvent(QEnterEvent *e) override
    {
        // The hover layer depends on underMouse, so entering and leaving must repaint.
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    char16_t m_icon;
};

} // namespace

SideMenu::SideMenu(routing::Router &router, QWidget *parent)
    : QWidget(parent)
    , m_router(router)
{
    setAccessibleName(u"Menú"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);
    struct Row
    {
        char16_t icon;
        QString title;
        QString route;
    };
    const Row rows[] = {
        {ui::icons::home, u"Home"_s, u"/home"_s},
        {ui::icons::fileUpload, u"Carga Fichas"_s, u"/carga"_s},
        {ui::icons::fileUpload, u"Carga Imagenes"_s, u"/carga-img"_s},
        {ui::icons::fileUpload, u"Carga Flyers"_s, u"/carga-fly"_s},
        {ui::icons::group, u"Usuarios"_s, u"/users"_s},
        {ui::icons::personAddAlt, u"Agregar Usuario"_s, u"/create-user"_s},
    };
    // The lambdas hold a plain pointer to the router, so the router must outlive these buttons.
    auto *routerPtr = &router;
    for (const auto &row : rows) {
        auto *button = new MenuRow(row.icon, row.title, this);
        const QString route = row.route;
        connect(button, &QAbstractButton::clicked, this, [routerPtr, route] {
            // Going to the page already shown changes nothing (and leaves the drawer open).
            if (routerPtr->location() != route || routerPtr->canPop())
                routerPtr->go(route);
        });
        layout->addWidget(button);
        // m_rows follows the table's order, so first() is the home row.
        m_rows.append({row.route, button});
    }
    layout->addStretch(1);
}

void SideMenu::showEvent(QShowEvent *event)
{
    // Read when shown, not when built: the home page stays under the pages pushed above it.
    QWidget *current = m_rows.first().second;
    // If no route matches the current path, focus goes to the first row.
    for (const auto &[route, row] : std::as_const(m_rows))
        if (route == m_router.current().path)
            current = row;
    // As the focus proxy, the chosen row receives focus whenever the menu itself is focused.
    setFocusProxy(current);
    QWidget::showEvent(event);
}

} // namespace shared
