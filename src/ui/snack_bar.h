#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace ui {

// The window's snack bar: a bar at the bottom that shows one message at a time. Showing a new
// message hides the one on screen first. It never takes the keyboard focus.
class SnackBarHost : public QWidget
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;

    // Lives as a child of `window`, following its size and staying above its other children.
    explicit SnackBarHost(QWidget *window);

    // The host of the window that `widget` belongs to, or null.
    [[nodiscard]] static SnackBarHost *of(const QWidget *widget);

    void showMessage(const QString &text, int durationMs = defaultDurationMs);
    void hideCurrent();

    [[nodiscard]] bool isShowing() const { return isVisible(); }
    [[nodiscard]] QString message() const;
    [[nodiscard]] int shownCount() const { return m_shownCount; }

Q_SIGNALS:
    void messageShown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QTimer m_timer;
    int m_shownCount = 0;
};

} // namespace ui
