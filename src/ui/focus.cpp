/*
 * Finds the widgets inside a root that Tab would reach, in focus-chain order, and uses them to
 * choose where focus goes when a page is shown: its first editable text field, or else the page
 * itself. canTakeFocus accepts the root or a descendant that is enabled and visible relative to
 * the root.
 */
#include "ui/focus.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {

bool isTabStop(const QWidget *w, const QWidget *root)
{
    // A widget with a focus proxy is skipped; isVisibleTo(root) ignores whether the root itself is
    // shown.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
        && w->isVisibleTo(root);
}

bool isTextField(const QWidget *w)
{
    // Read-only fields do not count, because typing into them does nothing.
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    return false;
}

} // namespace

QList<QWidget *> tabStops(const QWidget *root)
{
    QList<QWidget *> out;
    if (!root)
        return out;
    // The chain is one ring per window; walking it from the window visits every widget once.
    QWidget *start = root->window();
    QWidget *w = start;
    do {
        w = w->nextInFocusChain();
        // The root itself is left out, as is anything outside it.
        if (w != root && root->isAncestorOf(w) && isTabStop(w, root))
            out.append(w);
    } while (w && w != start);
    return out;
}

QWidget *firstTextField(const QWidget *root)
{
    const auto stops = tabStops(root);
    for (QWidget *w : stops)
        if (isTextField(w))
            return w;
    return nullptr;
}

void focusPage(QWidget *page)
{
    if (!page)
        return;
    if (QWidget *field = firstTextField(page))
        field->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
}

bool canTakeFocus(const QWidget *widget, const QWidget *root)
{
    // Unlike isTabStop, the focus policy is not checked.
    return widget && root && (widget == root || root->isAncestorOf(widget)) && widget->isEnabled()
        && widget->isVisibleTo(root);
}

} // namespace ui
