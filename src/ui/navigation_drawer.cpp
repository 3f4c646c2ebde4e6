#include "ui/navigation_drawer.h"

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
    setAccessibleName(QStringLiteral("Menú de navegación"));
    m_panel->setAccessibleName(QStringLiteral("Menú de navegación"));
    m_panelLayout->setContentsMargins(12, 12, 12, 12);
    setFocusPolicy(Qt::StrongFocus);
    parent->installEventFilter(this);
    hide();
}

void NavigationDrawer::setContent(QWidget *content)
{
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
    setGeometry(parentWidget()->rect());
    m_panel->setGeometry(0, 0, std::min(panelWidth, width()), height());
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    if (m_content)
        m_content->setFocus(Qt::PopupFocusReason);
    Q_EMIT openedChanged(true);
}

void NavigationDrawer::close()
{
    if (!isOpen())
        return;
    hide();
    Q_EMIT openedChanged(false);
}

bool NavigationDrawer::eventFilter(QObject *watched, QEvent *event)
{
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
    p.fillRect(rect(), scrim);
}

} // namespace ui
