/*
 * Checks that ui::QtFileDialogs opens its archive picker as a non-modal, existing-file dialog
 * filtered to *.zip, that the window behind it keeps taking clicks, and that two pickers can be
 * open at once. The choose coroutine stores each picker's answer and a done flag through pointers.
 * The test drives the event loop with spinUntil until those flags flip after the dialogs are
 * rejected or accepted.
 */
#include "support/core/await.h"
#include "support/ui/ui_helpers.h"
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Spins the event loop until some visible QFileDialog child exists. If several are visible, the
// last one listed wins, and null comes back only if none appeared.
QFileDialog *openDialog(const QWidget &window)
{
    QFileDialog *found = nullptr;
    spinUntil([&] {
        for (auto *d : window.findChildren<QFileDialog *>())
            if (d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}

QCoro::Task<void> choose(ui::QtFileDialogs &dialogs, std::optional<QString> *out, bool *done)
{
    auto choice = dialogs.chooseFile(QStringList {u"zip"_s});
    *out = co_await std::move(choice);
    *done = true;
}

TEST(FileDialogs, TheArchivePickerLeavesTheWindowUsable)
{
    QWidget window;
    auto *other = new QPushButton(u"Otra acción"_s, &window);
    int clicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++clicks; });
    window.resize(400, 300);
    window.show();
    QTemporaryDir folder;
    ui::QtFileDialogs dialogs(&window);

    // A non-empty sentinel, so reading nullopt later proves the coroutine wrote the result.
    std::optional<QString> chosen = u"unset"_s;
    bool done = false;
    auto running = choose(dialogs, &chosen, &done);
    QFileDialog *dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList {u"*.zip"_s});
    click(other);
    EXPECT_EQ(clicks, 1) << "the window still takes clicks while the dialog is open";

    // A second picker may open beside the first.
    std::optional<QString> second = u"unset"_s;
    bool secondDone = false;
    auto alsoRunning = choose(dialogs, &second, &secondDone);
    spinUntil([&] { return window.findChildren<QFileDialog *>().size() == 2; });
    EXPECT_EQ(window.findChildren<QFileDialog *>().size(), 2);

    dialog->reject();
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(chosen, std::nullopt);

    // The first dialog was rejected and is no longer visible, so the search now finds the second
    // one.
    QFileDialog *remaining = openDialog(window);
    ASSERT_NE(remaining, nullptr);
    const QString path = folder.filePath(u"fichas.zip"_s);
    // The dialog only accepts an existing file, so the archive is created empty first.
    QFile(path).open(QIODevice::WriteOnly);
    auto *name = remaining->findChild<QLineEdit *>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // accept is virtual, so this still runs the file dialog's own accept, which takes the typed
    // name.
    static_cast<QDialog *>(remaining)->accept();

    ASSERT_TRUE(spinUntil([&] { return secondDone; }));
    EXPECT_EQ(second, path);
}

} // namespace
