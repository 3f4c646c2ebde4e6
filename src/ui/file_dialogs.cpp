#include "ui/file_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace ui {

namespace {

// Resumes with the dialog's result when it finishes, or with "rejected" when it is destroyed
// first (its window closed under it): the awaiting coroutine is never left hanging.
class Outcome
{
public:
    explicit Outcome(QFileDialog *dialog)
        : m_dialog(dialog)
    { }

    [[nodiscard]] bool await_ready() const noexcept { return m_dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        m_finished = QObject::connect(m_dialog, &QDialog::finished,
                                      [this](int result) { resume(result); });
        // Destroyed: resume once the dialog is gone entirely, not from inside its destructor.
        m_destroyed = QObject::connect(m_dialog, &QObject::destroyed, [this] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_destroyed);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { resume(QDialog::Rejected); },
                Qt::QueuedConnection);
        });
    }
    [[nodiscard]] int await_resume() const noexcept { return m_result; }

private:
    void resume(int result)
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
        m_result = result;
        std::exchange(m_handle, nullptr).resume();
    }

    QPointer<QFileDialog> m_dialog;
    std::coroutine_handle<> m_handle;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    int m_result = QDialog::Rejected;
};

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
    const int result = co_await Outcome(dialog);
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
