#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Widgets the user can see: visible to the top of their window.
template<class W> QList<W *> visibleChildren(const QWidget *root)
{
    QList<W *> out;
    const auto all = root->findChildren<W *>();
    for (W *w : all)
        if (w->isVisibleTo(root->window()) && w->isVisible())
            out.append(w);
    return out;
}

// The visible button whose text or accessible name is `name`, or null.
inline QAbstractButton *findButton(const QWidget *root, const QString &name)
{
    for (auto *b : visibleChildren<QAbstractButton>(root))
        if (b->text() == name || b->accessibleName() == name || b->toolTip() == name)
            return b;
    return nullptr;
}

inline bool hasVisibleText(const QWidget *root, const QString &text)
{
    for (auto *l : visibleChildren<QLabel>(root))
        if (l->text() == text)
            return true;
    return false;
}

inline QStringList visibleTexts(const QWidget *root)
{
    QStringList out;
    for (auto *l : visibleChildren<QLabel>(root))
        if (!l->text().isEmpty())
            out.append(l->text());
    return out;
}

// The form field whose label is `label`, or null.
template<class Field> Field *findField(const QWidget *root, const QString &label)
{
    for (auto *f : visibleChildren<Field>(root))
        if (f->label() == label)
            return f;
    return nullptr;
}

inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace testsupport
