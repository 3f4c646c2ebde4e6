#include "ui/modal_dialog.h"

#include "ui/focus.h"
#include "ui/theme_data.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>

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

void ModalDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWidget *owner = parentWidget()) {
        QWidget *focused = owner->window()->focusWidget();
        m_returnFocus = focused && !isAncestorOf(focused) ? focused : nullptr;
    }
    const QWidget *inside = focusWidget();
    if (!inside || inside == this) {
        const auto stops = tabStops(this);
        if (!stops.isEmpty())
            stops.first()->setFocus(Qt::TabFocusReason);
    }
}

void ModalDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Back where the user was, when that control is still there (a deletion may have removed
    // it). Qt restores the window's focus widget too, but only once the window is active again.
    if (m_returnFocus && canTakeFocus(m_returnFocus, m_returnFocus->window()))
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    m_returnFocus = nullptr;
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
