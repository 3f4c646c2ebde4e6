/*
 * Turns the result of one archive upload into the message pair the upload screens show: accepted,
 * no file, or a failure whose cause is described in fixed Spanish text. The library's own text
 * only reaches the warning log under portal.uploads.
 */
#include "features/carga/presentation/providers/upload_messages.h"

#include "core/net/http_error.h"

#include <QLoggingCategory>

namespace carga {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUploads, "portal.uploads")

QString describeUploadFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const net::HttpError &e) {
        switch (e.kind()) {
        case net::HttpError::Kind::status:
            // For a status error the code goes into the text; for example, 500 gives "el servidor
            // respondió 500".
            return u"el servidor respondió %1"_s.arg(e.status());
        case net::HttpError::Kind::connect:
            return u"no se pudo conectar con el servidor"_s;
        case net::HttpError::Kind::catchAll:
            return u"se interrumpió la comunicación con el servidor"_s;
        }
    } catch (const net::LocalFileError &) {
        return u"no se pudo leer el archivo"_s;
    } catch (...) { }
    // Other exceptions, and any HttpError kind the switch does not handle, end here.
    return u"ocurrió un error inesperado"_s;
}

QCoro::Task<shared::MessagePair> uploadMessages(std::function<QCoro::Task<bool>()> upload)
{
    std::exception_ptr failure;
    try {
        auto running = upload();
        const bool uploaded = co_await std::move(running);
        if (uploaded)
            co_return shared::MessagePair {QString(), QString::fromUtf16(archivesUploaded)};
        co_return shared::MessagePair {QString::fromUtf16(noArchiveUploaded), QString()};
    } catch (const std::exception &e) {
        // The library's own text is for the log only (it never holds the token).
        qCWarning(lcUploads, "upload failed: %s", e.what());
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // The user message is the fixed prefix followed by the text from describeUploadFailure.
    co_return shared::MessagePair {
        QString::fromUtf16(uploadFailedPrefix) + describeUploadFailure(failure), QString()};
}

} // namespace carga
