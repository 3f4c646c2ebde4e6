/*
 * Paints a 64-pixel bar and lays out the leading place, the title and the actions in one row. The
 * back and menu buttons exist from construction. updateLeading decides which of them shows, from
 * the custom leading widget and the two callbacks, and each of the three setters re-runs it.
 */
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
    // Made first and hidden until needed, so that Tab reaches them before the actions even when
    // the page host adds the back arrow after the screen has been built.
    , m_back(new IconButton(icons::arrowBack, QStringLiteral("Atrás"), this))
    , m_menu(new IconButton(icons::menu, QStringLiteral("Abrir menú"), this))
    , m_title(new QLabel(this))
    , m_actions(new QHBoxLayout)
    , m_background(color(scheme().surface))
{
    setFixedHeight(64);
    m_layout->setContentsMargins(4, 0, 8, 0);
    m_layout->setSpacing(0);
    // Both buttons start hidden; their clicks call the stored callbacks only when one is set.
    for (IconButton *button : {m_back, m_menu}) {
        button->setIconColor(color(scheme().onSurface));
        button->hide();
        m_layout->addWidget(button);
    }
    connect(m_back, &IconButton::clicked, this, [this] {
        if (m_onBack)
            m_onBack();
    });
    connect(m_menu, &IconButton::clicked, this, [this] {
        if (m_onMenu)
            m_onMenu();
    });
    m_title->setFont(ui::font(22));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color(scheme().onSurface));
    m_title->setPalette(pal);
    // The theme decides between a centred title and a start-aligned one.
    m_title->setAlignment(theme().centerAppBarTitle ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setContentsMargins(12, 0, 0, 0);
    // The title's stretch factor of 1 takes the free width, which pushes the actions to the end.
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
    // The old widget is deleted later. The new one goes to index 0, ahead of the hidden automatic
    // buttons.
    if (m_leading)
        m_leading->deleteLater();
    m_leading = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->insertWidget(0, widget);
    }
    updateLeading();
}

void AppBar::setBackAction(std::function<void()> onBack)
{
    m_onBack = std::move(onBack);
    updateLeading();
}

void AppBar::setMenuAction(std::function<void()> onMenu)
{
    m_onMenu = std::move(onMenu);
    updateLeading();
}

void AppBar::updateLeading()
{
    // As Material's automatic leading: a custom widget wins, then the back arrow, then the menu.
    const bool back = !m_leading && m_onBack;
    // Example: no custom widget and both callbacks set gives back shown and menu hidden; setting a
    // custom widget hides both.
    const bool menu = !m_leading && !back && m_onMenu;
    m_back->setVisible(back);
    m_menu->setVisible(menu);
}

IconButton *AppBar::backButton() const
{
    // Visibility is checked relative to the bar, so the button is returned even while the bar
    // itself is hidden.
    return m_back->isVisibleTo(this) ? m_back : nullptr;
}

IconButton *AppBar::menuButton() const
{
    return m_menu->isVisibleTo(this) ? m_menu : nullptr;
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
    // Fills the whole rect with the stored colour, from scheme().surface unless setBackgroundColor
    // changed it.
    p.fillRect(rect(), m_background);
}

} // namespace ui
