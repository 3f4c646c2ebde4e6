#pragma once

#include <QDialog>

namespace ui {

// A modal dialog that only its own buttons close: Esc, a click outside it and the window's close
// button do nothing. Call finish() (or accept()/done()) from the buttons.
class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ModalDialog(QWidget *parent = nullptr);

    void done(int result) override;
    void reject() override { }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_finishing = false;
};

} // namespace ui
