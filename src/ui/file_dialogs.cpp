#include "ui/file_dialogs.h"

#include <QFileDialog>

#include <qcoro/qcorosignal.h>

namespace ui {

namespace {
QCoro::Task<std::optional<QString>> run(QFileDialog *dialog)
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
    dialog->open();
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
    auto choice = run(dialog);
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
    auto choice = run(dialog);
    co_return co_await std::move(choice);
}

} // namespace ui
