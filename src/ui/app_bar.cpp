#include "ui/app_bar.h"

#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ui {

AppBar::AppBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_title(new QLabel(this))
    , m_actions(new QHBoxLayout)
    , m_background(color(scheme().surface))
{
    setFixedHeight(64);
    m_layout->setContentsMargins(4, 0, 8, 0);
    m_layout->setSpacing(0);
    m_title->setFont(ui::font(22));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color(scheme().onSurface));
    m_title->setPalette(pal);
    m_title->setAlignment(theme().centerAppBarTitle ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setContentsMargins(12, 0, 0, 0);
    m_layout->addWidget(m_title, 1);
    m_actions->setSpacing(4);
    m_layout->addLayout(m_actions);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setLeading(QWidget *widget)
{
    if (m_back) {
        m_back->hide();
        m_back->deleteLater();
        m_back = nullptr;
    }
    if (m_leading)
        m_leading->deleteLater();
    m_leading = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->insertWidget(0, widget);
    }
}

void AppBar::setBackAction(std::function<void()> onBack)
{
    if (m_leading && !m_back)
        return; // a custom leading widget wins, as in Material's automatic leading
    if (!onBack) {
        if (m_back) {
            m_back->deleteLater();
            m_back = nullptr;
        }
        return;
    }
    if (!m_back) {
        m_back = new IconButton(icons::arrowBack, QStringLiteral("Atrás"), this);
        m_back->setIconColor(color(scheme().onSurface));
        m_layout->insertWidget(0, m_back);
    }
    disconnect(m_back, &IconButton::clicked, nullptr, nullptr);
    connect(m_back, &IconButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
}

void AppBar::addAction(QWidget *action)
{
    action->setParent(this);
    m_actions->addWidget(action);
}

void AppBar::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace ui
