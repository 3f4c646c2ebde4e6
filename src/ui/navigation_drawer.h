#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace ui {

// Modal navigation drawer: a panel over a scrim, covering its parent. A click on the scrim or Esc
// closes it; the content decides what its rows do. While it is open the keyboard stays in the
// panel: Tab, Shift+Tab, Up and Down go round its controls. Opening focuses the content (or its
// focus proxy); closing gives the focus back to the widget that had it before.
class NavigationDrawer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 304;

    explicit NavigationDrawer(QWidget *parent);

    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] QWidget *panel() const { return m_panel; }

    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return isVisible(); }

Q_SIGNALS:
    void openedChanged(bool open);

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_panel;
    QVBoxLayout *m_panelLayout;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_returnFocus;
};

} // namespace ui
