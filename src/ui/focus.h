#pragma once

#include <QList>

class QWidget;

namespace ui {

// Keyboard focus rules shared by the page host, the drawer and the dialogs.

// The widgets under `root` that Tab stops at (enabled, shown, accepting Tab focus), in the
// window's focus-chain order.
[[nodiscard]] QList<QWidget *> tabStops(const QWidget *root);

// The first text field under `root` a user can type into, in focus-chain order, or null.
[[nodiscard]] QWidget *firstTextField(const QWidget *root);

// Where focus goes when `page` appears: its first text field, otherwise the page itself, so that
// Tab starts at the top of the page and the window's shortcuts see the keys.
void focusPage(QWidget *page);

// Whether `widget` can take focus again: alive, enabled and shown inside `root`.
[[nodiscard]] bool canTakeFocus(const QWidget *widget, const QWidget *root);

} // namespace ui
