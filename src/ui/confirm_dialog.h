#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Opens (window-modal, without blocking) a dialog with `title`, `text` and two text buttons,
// "Cancelar" then `confirmText`. Only the buttons close it; the confirm button closes it first,
// then calls `onConfirm`. Returns the dialog, which deletes itself when closed.
QWidget *showConfirmDialog(QWidget *parent, const QString &title, const QString &text,
                           const QString &confirmText, std::function<void()> onConfirm);

} // namespace ui
