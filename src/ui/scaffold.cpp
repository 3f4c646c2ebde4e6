#include "ui/scaffold.h"

#include "ui/app_bar.h"
#include "ui/focus.h"
#include "ui/navigation_drawer.h"
#include "ui/theme_data.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui {

namespace {
// A transparent strip along the left edge: dragging from it to the right opens the drawer.
class EdgeDragArea : public QWidget
{
public:
    EdgeDragArea(QWidget *parent, std::function<void()> onOpen)
        : QWidget(parent)
        , m_onOpen(std::move(onOpen))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_start = event->position().toPoint();
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging && event->position().x() - m_start.x() > 24) {
            m_dragging = false;
            m_onOpen();
        }
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    std::function<void()> m_onOpen;
    QPoint m_start;
    bool m_dragging = false;
};
} // namespace

Scaffold::Scaffold(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_background(color(scheme().surface))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

AppBar *Scaffold::appBar()
{
    if (!m_appBar) {
        m_appBar = new AppBar(this);
        m_layout->insertWidget(0, m_appBar);
        if (m_back)
            m_appBar->setBackAction(m_back);
        if (m_drawer)
            m_appBar->setMenuAction([this] { openDrawer(); });
    }
    return m_appBar;
}

void Scaffold::setBody(QWidget *body)
{
    // A body that replaces another (a loader giving way to a form) takes the focus the page had,
    // as a page that has just arrived would; focus the user moved to the bar stays there.
    const QWidget *focused = window()->focusWidget();
    const bool focusHere = focused
        && (focused == this || (m_body && (m_body == focused || m_body->isAncestorOf(focused))));
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    if (body) {
        m_layout->addWidget(body, 1);
        // Now, not once the layout gets round to it, so that focus can go into it at once.
        body->show();
    }
    if (m_edge)
        m_edge->raise();
    if (focusHere)
        focusPage(this);
}

void Scaffold::setDrawer(QWidget *content)
{
    if (!m_drawer) {
        m_drawer = new NavigationDrawer(this);
        m_edge = new EdgeDragArea(this, [this] { openDrawer(); });
        m_edge->setGeometry(0, 0, edgeDragWidth, height());
        m_edge->raise();
        // For the whole window, wherever its focus is (or when nothing has it). Pages below
        // the shown one are hidden, and hidden widgets' shortcuts never fire, so there is only
        // ever one candidate.
        for (const auto &keys : {QKeySequence(Qt::CTRL | Qt::Key_M), QKeySequence(Qt::Key_Menu)}) {
            auto *shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, &Scaffold::openDrawer);
        }
        if (m_appBar)
            m_appBar->setMenuAction([this] { openDrawer(); });
    }
    m_drawer->setContent(content);
}

void Scaffold::openDrawer()
{
    if (m_drawer)
        m_drawer->open();
}

void Scaffold::closeDrawer()
{
    if (m_drawer)
        m_drawer->close();
}

bool Scaffold::isDrawerOpen() const
{
    return m_drawer && m_drawer->isOpen();
}

void Scaffold::setBackAction(std::function<void()> onBack)
{
    m_back = std::move(onBack);
    if (m_appBar)
        m_appBar->setBackAction(m_back);
}

void Scaffold::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void Scaffold::resizeEvent(QResizeEvent *event)
{
    if (m_edge) {
        m_edge->setGeometry(0, 0, edgeDragWidth, height());
        m_edge->raise();
    }
    if (m_drawer && m_drawer->isOpen())
        m_drawer->raise();
    QWidget::resizeEvent(event);
}

void Scaffold::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace ui
