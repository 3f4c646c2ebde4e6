#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace testsupport {

// Keys as the user presses them: sent to the window, which hands them to its focus widget after
// the window's shortcuts had their say. Nothing here picks a target widget.

// Makes `window` the active window, as the user's click on it would; false if it did not become
// active.
bool activate(QWidget *window);

void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget *window, const QString &text);

// The widget that has the keyboard focus, and the name a screen reader says for it ("" when
// nothing has focus).
[[nodiscard]] QWidget *focused();
[[nodiscard]] QString accessibleName(QWidget *widget);
[[nodiscard]] QString focusedName();

// Presses Tab (or Shift+Tab) until the focused control is named `name`; false when it goes
// round the page without finding it.
bool tabTo(QWidget *window, const QString &name, bool backwards = false, int limit = 60);

// The names of the page's Tab stops in Tab order, starting from the page itself.
[[nodiscard]] QStringList tabOrder(QWidget *page);

} // namespace testsupport
