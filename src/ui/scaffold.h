#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace ui {

class AppBar;
class NavigationDrawer;

// A page frame: optional app bar, a body, and an optional drawer reached by dragging from the
// left edge, with the keyboard (Ctrl+M or the Menu key, anywhere in the window while the page is
// shown) or with the bar's menu button when the bar's leading place is free.
class Scaffold : public QWidget
{
    Q_OBJECT
public:
    static constexpr int edgeDragWidth = 20;

    explicit Scaffold(QWidget *parent = nullptr);

    AppBar *appBar(); // created on first use
    [[nodiscard]] bool hasAppBar() const { return m_appBar != nullptr; }
    void setBody(QWidget *body);
    [[nodiscard]] QWidget *body() const { return m_body; }
    void setDrawer(QWidget *content);
    [[nodiscard]] NavigationDrawer *drawer() const { return m_drawer; }
    void openDrawer();
    void closeDrawer();
    [[nodiscard]] bool isDrawerOpen() const;
    // Set by the page host when there is a page to go back to.
    void setBackAction(std::function<void()> onBack);
    void setBackgroundColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    AppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    NavigationDrawer *m_drawer = nullptr;
    QWidget *m_edge = nullptr;
    std::function<void()> m_back;
    QColor m_background;
};

} // namespace ui
