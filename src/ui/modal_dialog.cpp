#include "ui/modal_dialog.h"

#include "ui/theme_data.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

ModalDialog::ModalDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowModality(Qt::WindowModal);
}

void ModalDialog::done(int result)
{
    m_finishing = true;
    QDialog::done(result);
    m_finishing = false;
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalDialog::closeEvent(QCloseEvent *event)
{
    if (m_finishing)
        event->accept();
    else
        event->ignore();
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color(scheme().surfaceContainerHigh));
}

} // namespace ui
