#include "ui/file_dialogs.h"

#include <QFileDialog>

#include <qcoro/qcorosignal.h>

namespace ui {

namespace {
QCoro::Task<std::optional<QString>> run(QFileDialog *dialog, bool windowModal)
{
    // The window may take the dialog down with it; never touch it after that.
    QPointer<QFileDialog> guard(dialog);
    struct Cleanup
    {
        QPointer<QFileDialog> dialog;
        ~Cleanup()
        {
            if (dialog)
                dialog->deleteLater();
        }
    } cleanup {guard};
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (windowModal) {
        dialog->open();
    } else {
        // Parented only to stay above the window and go with it; the window stays usable while
        // the dialog is open (where a native picker can only be modal, Qt shows its own).
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
    }
    auto finished = qCoro(dialog, &QDialog::finished);
    const int result = co_await std::move(finished);
    if (!guard || result != QDialog::Accepted || guard->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return guard->selectedFiles().first();
}
} // namespace

QtFileDialogs::QtFileDialogs(QWidget *parent)
    : m_parent(parent)
{ }

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseFolder()
{
    auto *dialog = new QFileDialog(m_parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    auto choice = run(dialog, true);
    co_return co_await std::move(choice);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseFile(QStringList extensions)
{
    auto *dialog = new QFileDialog(m_parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const auto &ext : extensions)
        patterns.append(QStringLiteral("*.") + ext);
    dialog->setNameFilter(patterns.join(u' '));
    // Uploads may take long; the window stays usable while the user picks another archive.
    auto choice = run(dialog, false);
    co_return co_await std::move(choice);
}

} // namespace ui
