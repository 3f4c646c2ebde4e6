/*
 * Drives the keyboard through the active window or the active modal dialog, as a user would, and
 * reads back the focused widget and the name a screen reader gives it. tabTo and tabOrder build on
 * accessibleName, so tests can find controls by what is spoken.
 */
#include "support/ui/keyboard.h"

#include "ui/data_table.h"
#include "ui/focus.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

bool activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Waits up to two seconds, since activation can arrive later through the event loop.
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000);
}

void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // An open modal dialog receives the keys in place of the window.
    QWidget *top = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
    QTest::keyClick(top->windowHandle(), key, modifiers);
}

void typeText(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        // The modal check is repeated for every character because a key may open or close a
        // dialog.
        QWidget *top
            = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
        // Each character is sent as its Latin-1 value; a character outside Latin-1 becomes 0.
        QTest::keyClick(top->windowHandle(), c.toLatin1());
    }
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString accessibleName(QWidget *widget)
{
    if (!widget)
        return {};
    // An action cell of a table speaks as its button.
    if (auto *table = qobject_cast<ui::DataTable *>(widget)) {
        const QModelIndex current = table->currentIndex();
        // Only a current cell in an action column takes the button's name; other cells fall
        // through to the table's own name.
        if (current.isValid() && table->isActionColumn(current.column()))
            return current.data(Qt::AccessibleTextRole).toString();
    }
    // The name set on the widget is what Windows' screen readers say; without one, the name Qt
    // makes up (a button's text, for instance).
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString focusedName()
{
    return accessibleName(focused());
}

bool tabTo(QWidget *window, const QString &name, bool backwards, int limit)
{
    for (int i = 0; i < limit; ++i) {
        // Checks before each press, so nothing is pressed when the focus is already right; after
        // limit presses there is one last check.
        if (focusedName() == name)
            return true;
        pressKey(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                 backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return focusedName() == name;
}

QStringList tabOrder(QWidget *page)
{
    QStringList names;
    const auto stops = ui::tabStops(page);
    for (QWidget *w : stops)
        names.append(accessibleName(w));
    return names;
}

} // namespace testsupport
