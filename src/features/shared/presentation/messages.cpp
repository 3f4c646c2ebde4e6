/*
 * Implements the shared message helpers. One chooses which of an error/success pair to show. The
 * other awaits a download and turns its result, or any of three known exception types, into a
 * MessagePair.
 */
#include "features/shared/presentation/messages.h"

#include "core/files/safe_save.h"
#include "core/net/http_error.h"

#include <QLoggingCategory>

namespace shared {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDownloads, "portal.downloads")

std::optional<QString> messageToShow(const QString &errorMessage, const QString &successMessage)
{
    // Exactly one non-empty message is shown; both empty or both set gives none, so ("x", "ok")
    // shows nothing.
    if (errorMessage.isEmpty() && !successMessage.isEmpty())
        return successMessage;
    if (!errorMessage.isEmpty() && successMessage.isEmpty())
        return errorMessage;
    return std::nullopt;
}

QCoro::Task<MessagePair> downloadMessages(std::function<QCoro::Task<bool>()> download)
{
    try {
        // Called inside the try, so a throw while starting the download is mapped too; exceptions
        // of any other type still propagate.
        auto running = download();
        const bool saved = co_await std::move(running);
        if (saved)
            co_return MessagePair {QString(), QString::fromUtf16(downloadSaved)};
        co_return MessagePair {QString::fromUtf16(downloadNotSaved), QString()};
    } catch (const net::HttpError &e) {
        qCWarning(lcDownloads, "download failed: %s", e.what());
        co_return MessagePair {QString::fromUtf16(downloadTransferError), QString()};
    } catch (const files::FileWriteError &e) {
        qCWarning(lcDownloads, "download not saved: %s", e.what());
        co_return MessagePair {QString::fromUtf16(downloadWriteError), QString()};
    } catch (const net::InvalidPathValue &) {
        co_return MessagePair {QString::fromUtf16(downloadWriteError), QString()};
    }
}

} // namespace shared
