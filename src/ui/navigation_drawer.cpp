/*
 * A modal drawer that covers its parent with a scrim and a rounded panel on the left. open() sizes
 * both to the parent and moves focus into the panel. focusNextPrevChild keeps Tab within the
 * panel's stops. close() gives focus back before hiding. An event filter on the parent keeps the
 * geometry in step while it is open.
 */
#include "ui/navigation_drawer.h"

#include "ui/focus.h"
#include "ui/theme_data.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ui {

namespace {
// The panel paints its own rounded sheet.
class DrawerPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Only the right corners are rounded: each is a quadratic curve with its control point at the
    // corner, 16 pixels in each direction. The left edge stays square against the window side.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const qreal radius = 16;
        path.moveTo(r.topLeft());
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.right(), r.bottom() - radius);
        path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
        p.fillPath(path, color(scheme().surfaceContainerLow));
    }
};
} // namespace

NavigationDrawer::NavigationDrawer(QWidget *parent)
    : QWidget(parent)
    , m_panel(new DrawerPanel(this))
    , m_panelLayout(new QVBoxLayout(m_panel))
{
    // The drawer and its panel carry the same accessible name.
    setAccessibleName(QStringLiteral("Menú de navegación"));
    m_panel->setAccessibleName(QStringLiteral("Menú de navegación"));
    m_panelLayout->setContentsMargins(12, 12, 12, 12);
    // StrongFocus lets the drawer hold focus itself when the panel has no tab stops, so Esc still
    // reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // The parent must not be null. The filter follows its resizes so the scrim keeps covering it.
    parent->installEventFilter(this);
    hide();
}

void NavigationDrawer::setContent(QWidget *content)
{
    // The old content is deleted later, not at once, because it may be running the very slot that
    // replaced it. Passing null just clears the content.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_panelLayout->addWidget(content);
}

void NavigationDrawer::open()
{
    if (isOpen())
        return;
    // Recorded before showing, because afterwards the focus widget is inside the drawer.
    m_returnFocus = window()->focusWidget();
    setGeometry(parentWidget()->rect());
    // The panel is 304 wide but never wider than the parent: a 250-pixel window gets a 250-pixel
    // panel.
    m_panel->setGeometry(0, 0, std::min(panelWidth, width()), height());
    show();
    raise();
    if (m_content)
        m_content->setFocus(Qt::OtherFocusReason);
    // The content may refuse focus. Then focus goes to the panel's first tab stop, or to the
    // drawer itself when the panel has none.
    const QWidget *focused = window()->focusWidget();
    if (!focused || !m_panel->isAncestorOf(focused)) {
        const auto stops = tabStops(m_panel);
        if (stops.isEmpty())
            setFocus(Qt::OtherFocusReason);
        else
            stops.first()->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT openedChanged(true);
}

void NavigationDrawer::close()
{
    if (!isOpen())
        return;
    // Focus moves out before the panel hides, straight to where it was before opening.
    const QWidget *focused = window()->focusWidget();
    // Focus is moved only when it is inside the drawer. Focus elsewhere is left where it is.
    if (focused && (focused == this || isAncestorOf(focused))) {
        QWidget *page = parentWidget();
        // The saved widget must lie outside the drawer and still be able to take focus. Otherwise
        // the parent page takes focus.
        if (m_returnFocus && m_returnFocus != this && !isAncestorOf(m_returnFocus)
            && canTakeFocus(m_returnFocus, window()))
            m_returnFocus->setFocus(Qt::OtherFocusReason);
        else
            page->setFocus(Qt::OtherFocusReason);
    }
    m_returnFocus = nullptr;
    hide();
    Q_EMIT openedChanged(false);
}

bool NavigationDrawer::focusNextPrevChild(bool next)
{
    // Once closed, the drawer leaves Tab handling to the default.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    const auto stops = tabStops(m_panel);
    // Returning true with no stops keeps Tab from leaving the drawer.
    if (stops.isEmpty())
        return true;
    const int count = int(stops.size());
    const int at = int(stops.indexOf(window()->focusWidget()));
    // The index wraps around. With 3 stops, next from 2 goes to 0 and previous from 0 goes to
    // (0+2)%3 = 2. When focus is on none of the stops, next takes the first and previous the last.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool NavigationDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // Only the parent's resizes matter, and only while the drawer is shown. The event still goes
    // on to the parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isOpen()) {
        setGeometry(parentWidget()->rect());
        m_panel->setGeometry(0, 0, std::min(panelWidth, width()), height());
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationDrawer::mousePressEvent(QMouseEvent *event)
{
    // Only clicks that reach the drawer itself land on the scrim: the panel takes its own.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void NavigationDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NavigationDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor scrim = color(scheme().scrim);
    scrim.setAlphaF(0.32);
    // The scrim is the theme color at 32% opacity over the whole drawer, under the panel.
    p.fillRect(rect(), scrim);
}

} // namespace ui
