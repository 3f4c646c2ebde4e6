#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace ui {

class IconButton;

// Material top app bar: leading place, start-aligned title, actions at the end. The leading place
// holds, in this order of preference: a custom widget, the back arrow, the menu button.
class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    // A custom widget in the leading place (a logo); it replaces the automatic buttons.
    void setLeading(QWidget *widget);
    // Shows a back arrow in the leading place unless a custom leading widget is set.
    void setBackAction(std::function<void()> onBack);
    // Shows the menu button ("Abrir menú") when the place has neither a custom widget nor a back
    // arrow. The page frame sets it for pages with a drawer.
    void setMenuAction(std::function<void()> onMenu);
    void addAction(QWidget *action);
    void setBackgroundColor(const QColor &color);
    // The automatic buttons while they are shown, otherwise null.
    [[nodiscard]] IconButton *backButton() const;
    [[nodiscard]] IconButton *menuButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateLeading();

    QHBoxLayout *m_layout;
    QWidget *m_leading = nullptr;
    IconButton *m_back;
    IconButton *m_menu;
    std::function<void()> m_onBack;
    std::function<void()> m_onMenu;
    QLabel *m_title;
    QHBoxLayout *m_actions;
    QColor m_background;
};

} // namespace ui
