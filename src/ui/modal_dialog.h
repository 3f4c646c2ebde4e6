#pragma once

#include <QDialog>
#include <QPointer>

namespace ui {

// A modal dialog that only its own buttons close: Esc, a click outside it and the window's close
// button do nothing. Call finish() (or accept()/done()) from the buttons. It takes the focus
// when it opens (its first control, unless one was focused already) and gives it back to the
// widget that had it when it closes.
class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ModalDialog(QWidget *parent = nullptr);

    void done(int result) override;
    void reject() override { }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_finishing = false;
    QPointer<QWidget> m_returnFocus;
};

} // namespace ui
