#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace ui {

class IconButton;

// Material top app bar: leading place, start-aligned title, actions at the end.
class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    // A custom widget in the leading place (a logo); it replaces the automatic back arrow.
    void setLeading(QWidget *widget);
    // Shows a back arrow in the leading place unless a custom leading widget is set.
    void setBackAction(std::function<void()> onBack);
    void addAction(QWidget *action);
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] IconButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QWidget *m_leading = nullptr;
    IconButton *m_back = nullptr;
    QLabel *m_title;
    QHBoxLayout *m_actions;
    QColor m_background;
};

} // namespace ui
