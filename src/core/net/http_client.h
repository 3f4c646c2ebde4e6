#pragma once

#include "core/net/http_error.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryFile;

namespace net {

using Headers = QMap<QByteArray, QByteArray>;

struct Response
{
    int status = 0;
    QString contentType;
    QByteArray body;
    bool isJson = false;
    // Undefined for an empty JSON body or a non-JSON answer. Numbers written with a fraction or
    // exponent arrive wrapped (see json_read.h): read them with json::fractional.
    QJsonValue json = QJsonValue(QJsonValue::Undefined);

    [[nodiscard]] QString text() const { return QString::fromUtf8(body); }
};

// One part of a multipart/form-data body: a text field or a file streamed from disk.
struct FormField
{
    QString name;
    QString value;
    QString filePath; // set for a file part
    QString fileName;
    QByteArray contentType = "application/octet-stream";

    static FormField text(QString name, QString value)
    {
        return {std::move(name), std::move(value), {}, {}, {}};
    }
    static FormField file(QString name, QString path, QString fileName,
                          QByteArray type = "application/octet-stream")
    {
        return {std::move(name), {}, std::move(path), std::move(fileName), std::move(type)};
    }
};

// A response body that was streamed into a temporary file.
struct DownloadedFile
{
    std::shared_ptr<QTemporaryFile> file;
    qint64 size = 0;
};

// A form field's name or file name as it goes inside a quoted Content-Disposition parameter.
[[nodiscard]] QByteArray quotedFormValue(const QString &value);

// Whether a Content-Type names JSON ("application/json" or a type ending in "+json").
[[nodiscard]] bool isJsonType(const QString &contentType);

// The server's HTTP conventions: base URL joining, bearer header, decoding by content type,
// failures as HttpError. One client per data source; all share one network manager.
class HttpClient
{
public:
    static constexpr int maxRedirects = 5;
    static constexpr int stallTimeoutMs = 60000;
    // The most a JSON or text answer may hold in memory.
    static constexpr qint64 maxBodyBytes = 64LL * 1024 * 1024;

    explicit HttpClient(QUrl baseUrl);
    HttpClient(); // the configured API base URL

    [[nodiscard]] const QUrl &baseUrl() const { return m_baseUrl; }

    // base + path with exactly one "/" between them; `path` holds already-encoded segments.
    [[nodiscard]] QUrl resolve(const QString &path) const;
    [[nodiscard]] static QUrl join(const QUrl &base, const QString &path);

    // Percent-encodes a value as one path segment (RFC 3986 unreserved characters stay).
    // Throws InvalidPathValue for a value made only of dots, which URL normalisation would turn
    // into a step up.
    [[nodiscard]] static QString segment(const QString &value);

    [[nodiscard]] static Headers bearer(const QString &token);

    QCoro::Task<Response> get(QString path, Headers headers = {});
    QCoro::Task<Response> del(QString path, Headers headers = {});
    QCoro::Task<Response> postJson(QString path, QJsonValue body, Headers headers = {});
    QCoro::Task<Response> putJson(QString path, QJsonValue body, Headers headers = {});
    // For bodies whose key order matters (QJsonObject sorts its keys): `json` is sent as it is.
    QCoro::Task<Response> postJsonBytes(QString path, QByteArray json, Headers headers = {});
    QCoro::Task<Response> putJsonBytes(QString path, QByteArray json, Headers headers = {});
    // File parts stream from disk while the body is sent (a file that cannot be opened throws
    // LocalFileError before anything is sent).
    QCoro::Task<Response> postMultipart(QString path, QList<FormField> fields,
                                        Headers headers = {});
    // GET whose body streams into a temporary file (constant memory), complete and length-checked.
    QCoro::Task<DownloadedFile> download(QString path, Headers headers = {});

    [[nodiscard]] static QNetworkAccessManager &sharedManager();

    // Where downloads are spooled: a new, unopened temporary file. Tests put a file in its place
    // that runs out of room; an empty factory restores the default.
    using TemporaryFileFactory = std::function<std::shared_ptr<QTemporaryFile>()>;
    static void setTemporaryFileFactory(TemporaryFileFactory factory);

private:
    QUrl m_baseUrl;
};

} // namespace net
