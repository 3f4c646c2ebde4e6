/*
 * Sends HTTP requests to the portal server, all through one shared QNetworkAccessManager. Each
 * public method builds a RequestPlan holding the method, the resolved URL, the headers and a
 * factory that sends the body. It hands the plan to perform, a coroutine that sends the request,
 * follows redirects by hand, caps or spools the body and maps every failure to an HttpError kind.
 * exchange then decodes an in-memory body as JSON when its content type says so, and download
 * returns the spooled temporary file instead. The temporary-file factory is process-wide state
 * shared by every client.
 */
#include "core/net/http_client.h"

#include "core/net/api_config.h"
#include "core/net/json_read.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <functional>

namespace net {

using namespace Qt::StringLiterals;

namespace {

// Limits how much Qt buffers per reply between readyRead calls, so memory stays bounded while a
// slow reader catches up.
constexpr qint64 readBufferSize = 256 * 1024;
// During a download, only the first 1 MiB of a non-2xx body is kept, so the error can carry it.
constexpr qint64 maxErrorBody = 1024 * 1024;

// Empty by default. It is set through setTemporaryFileFactory and is read by every later download.
HttpClient::TemporaryFileFactory &temporaryFileFactory()
{
    static HttpClient::TemporaryFileFactory factory;
    return factory;
}

std::shared_ptr<QTemporaryFile> newTemporaryFile()
{
    // When no factory is set, a plain QTemporaryFile is used.
    if (const auto &factory = temporaryFileFactory())
        return factory();
    return std::make_shared<QTemporaryFile>();
}

// A header value with a control character would let a value from an answer write headers of its
// own onto the wire.
bool hasControlCharacter(const QByteArray &value)
{
    return std::any_of(value.cbegin(), value.cend(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // This range includes CR (0x0D) and LF (0x0A), which end a header line, and DEL.
        return u < 0x20 || u == 0x7f;
    });
}

// Disconnects first, so the readyRead lambdas, which hold references into perform's frame, cannot
// run after that frame is gone. A running reply is then aborted, and deleteLater defers the
// deletion to the event loop instead of deleting the reply in the middle of a signal.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply) {
            reply->disconnect();
            if (reply->isRunning())
                reply->abort();
            reply->deleteLater();
        }
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// What a request sends as body; re-built for each redirect hop.
using BodyFactory = std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &,
                                                  const QByteArray &method)>;

// Filled positionally by the public methods as method, URL, headers, send, toFile, hasBody;
// maxBody keeps its default.
struct RequestPlan
{
    QByteArray method;
    QUrl url;
    Headers headers;
    BodyFactory send;
    // true: a 2xx body is spooled to a temporary file instead of memory.
    bool toFile = false;
    // true: the request carries a body, so perform refuses an off-origin redirect that keeps the
    // method.
    bool hasBody = false;
    qint64 maxBody = HttpClient::maxBodyBytes;
};

// body holds an in-memory answer, or a download's error body. file and fileSize hold a 2xx
// download.
struct RawResult
{
    int status = 0;
    QString contentType;
    QByteArray body;
    std::shared_ptr<QTemporaryFile> file;
    qint64 fileSize = 0;
    bool writeFailed = false;

    // Appends a piece of a download to its temporary file, opening the file on the first piece.
    void spool(const QByteArray &piece)
    {
        // The file is opened lazily on the first piece. After a failed open or write, later pieces
        // are not written, but fileSize still counts them.
        if (!file) {
            file = newTemporaryFile();
            if (!file->open())
                writeFailed = true;
        }
        if (!writeFailed && file->write(piece) != piece.size())
            writeFailed = true;
        fileSize += piece.size();
    }
};

// These errors mean no server was reached, so they become Kind::connect. Every other network
// failure becomes catchAll.
bool isConnectFailure(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

bool isNetworkLayerFailure(QNetworkReply::NetworkError e)
{
    // Qt's error values below 200 are the network and proxy layers, meaning no HTTP answer was
    // read. Content and protocol errors start at 200.
    return e != QNetworkReply::NoError && static_cast<int>(e) < 200;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == u"https"_s ? 443 : 80)
        == b.port(b.scheme() == u"https"_s ? 443 : 80);
}

// Cookies, cached authentication and the HTTP cache are all turned off, so each request carries
// only the headers given here and always reaches the server. HTTP/2 is not used. The transfer
// timeout aborts a transfer that stops moving.
QNetworkRequest makeRequest(const QUrl &url, const Headers &headers)
{
    QNetworkRequest request(url);
    // Redirects are followed by hand so the Authorization header can be dropped off-origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(HttpClient::stallTimeoutMs);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    return request;
}

QCoro::Task<RawResult> perform(RequestPlan plan)
{
    // These are copies because a redirect hop may change the URL, downgrade the method, drop
    // Authorization or swap the body factory.
    QUrl url = plan.url;
    QByteArray method = plan.method;
    Headers headers = plan.headers;
    BodyFactory send = plan.send;
    // Checked once before the first hop. Later hops can only remove a header, never add one, so no
    // recheck is needed.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (hasControlCharacter(it.key()) || hasControlCharacter(it.value()))
            throw HttpError(HttpError::Kind::catchAll,
                            u"Encabezado con caracteres de control rechazado"_s);
    bool hasBody = plan.hasBody;
    // hop counts the redirects already followed. The loop ends only by co_return or by a throw.
    for (int hop = 0;; ++hop) {
        auto &manager = HttpClient::sharedManager();
        // ReplyPtr aborts and releases the reply on every way out of the hop, including a throw or
        // the destruction of the coroutine.
        ReplyPtr reply(send(manager, makeRequest(url, headers), method));

        RawResult result;
        bool tooLarge = false;
        reply->setReadBufferSize(readBufferSize);
        auto *raw = reply.get();
        if (plan.toFile) {
            QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &result] {
                // The status is known once headers arrive. A 2xx body goes to the file, while any
                // other body is kept in memory up to maxErrorBody.
                const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status >= 200 && status < 300) {
                    result.spool(raw->readAll());
                    // Reading on to the end would only fill a file that is thrown away.
                    if (result.writeFailed)
                        raw->abort();
                } else if (result.body.size() < maxErrorBody) {
                    result.body += raw->read(maxErrorBody - result.body.size());
                } else {
                    // The excess is drained and dropped. With a bounded read buffer, leaving it
                    // unread would stall the transfer before it finishes.
                    raw->readAll();
                }
            });
        } else {
            // Bodies held in memory have a ceiling; past it the answer is refused at once.
            const qint64 cap = plan.maxBody;
            QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &result, &tooLarge, cap] {
                // Reading at most cap + 1 bytes in total shows an overflow by one byte. For
                // example, with cap 10 and 10 bytes held, one more is read, the size becomes 11,
                // and the reply is aborted.
                result.body += raw->read(cap + 1 - result.body.size());
                if (result.body.size() > cap) {
                    tooLarge = true;
                    raw->abort();
                }
            });
        }
        // A reply can already be finished when it is returned, so the wait happens only when it is
        // still running.
        if (!reply->isFinished()) {
            auto waiter = qCoro(reply.get());
            co_await waiter.waitForFinished();
        }
        // Checked before the reply error, because these causes abort the reply themselves. Their
        // OperationCanceledError would otherwise be reported as a stalled transfer.
        if (result.writeFailed)
            throw HttpError(HttpError::Kind::catchAll,
                            u"No se pudo guardar la descarga en un archivo temporal"_s);
        if (tooLarge)
            throw HttpError(HttpError::Kind::catchAll, u"La respuesta es demasiado grande"_s);

        const auto error = reply->error();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A missing status attribute means no HTTP status line was read, whatever the error value
        // says.
        if (isNetworkLayerFailure(error) || !statusAttr.isValid()) {
            if (isConnectFailure(error))
                throw HttpError(HttpError::Kind::connect, reply->errorString());
            throw HttpError(HttpError::Kind::catchAll,
                            error == QNetworkReply::OperationCanceledError
                                ? u"La transferencia se detuvo"_s
                                : reply->errorString());
        }

        result.status = statusAttr.toInt();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (plan.toFile) {
            if (result.status >= 200 && result.status < 300) {
                // Bytes still buffered after the last readyRead arrive only here.
                const QByteArray rest = reply->readAll();
                if (!rest.isEmpty())
                    result.spool(rest);
                if (result.writeFailed)
                    throw HttpError(HttpError::Kind::catchAll,
                                    u"No se pudo guardar la descarga en un archivo temporal"_s);
            } else if (result.body.size() < maxErrorBody) {
                result.body += reply->read(maxErrorBody - result.body.size());
            }
        } else {
            // The same cap + 1 rule as in the readyRead handler, applied to what was left in the
            // buffer.
            result.body += reply->read(plan.maxBody + 1 - result.body.size());
            if (result.body.size() > plan.maxBody)
                throw HttpError(HttpError::Kind::catchAll, u"La respuesta es demasiado grande"_s);
        }
        // Any other failure of the reply (a body that did not decompress, one cut short) is a
        // failure too, whatever the status said; statuses outside 2xx/3xx keep their own kind.
        if (error != QNetworkReply::NoError && result.status < 400)
            throw HttpError(HttpError::Kind::catchAll, u"La respuesta llegó dañada"_s);

        const bool redirect = result.status == 301 || result.status == 302 || result.status == 303
            || result.status == 307 || result.status == 308;
        // A 3xx without Location skips the redirect branch and ends as a Kind::status error below.
        const QByteArray location = reply->rawHeader("Location");
        if (redirect && !location.isEmpty()) {
            // hop starts at 0, so maxRedirects redirects are followed and the next one throws.
            if (hop >= HttpClient::maxRedirects)
                throw HttpError(HttpError::Kind::catchAll, u"Demasiadas redirecciones"_s);
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            if (!next.isValid() || (next.scheme() != u"http"_s && next.scheme() != u"https"_s))
                throw HttpError(HttpError::Kind::catchAll, u"Redirección no válida"_s);
            // Moving from https to http is refused; moving from http to https is allowed.
            if (url.scheme() == u"https"_s && next.scheme() == u"http"_s)
                throw HttpError(HttpError::Kind::catchAll, u"Redirección insegura rechazada"_s);
            // A 303 always becomes a bodiless GET. A 301 or 302 does so only for methods other
            // than GET and HEAD, so a POST answered with 302 becomes a GET. A 307 or 308 keeps the
            // method and the body.
            const bool toGet = result.status == 303
                || ((result.status == 301 || result.status == 302) && method != "GET"
                    && method != "HEAD");
            // Off-origin, the bearer token is not carried along. A body is carried only to its
            // first origin, so the request throws unless it is becoming a GET.
            if (!sameOrigin(url, next)) {
                // A body (an uploaded archive, a password) goes only where the user sent it.
                if (hasBody && !toGet)
                    throw HttpError(HttpError::Kind::catchAll,
                                    u"Redirección a otro servidor rechazada"_s);
                headers.remove("Authorization");
            }
            if (toGet) {
                method = "GET";
                hasBody = false;
                // This factory ignores the method argument and always sends a bodiless GET.
                send = [](QNetworkAccessManager &m, const QNetworkRequest &r, const QByteArray &) {
                    return m.get(r);
                };
            }
            url = next;
            continue;
        }

        // Error statuses carry their body and content type, so translateServerError can read
        // "detail" from them.
        if (result.status < 200 || result.status >= 300)
            throw HttpError(HttpError::Kind::status,
                            u"El servidor respondió %1"_s.arg(result.status), result.status,
                            result.body, result.contentType);
        if (plan.toFile) {
            // Downloads ask for the bytes as they are; an encoding we did not ask for would be
            // saved undecoded.
            const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
            if (!encoding.isEmpty() && encoding != "identity")
                throw HttpError(HttpError::Kind::catchAll, u"La descarga llegó codificada"_s);
            // Content-Length is compared with the bytes actually spooled. For example, a header of
            // 1000 with 900 bytes received is reported as incomplete.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() != result.fileSize)
                throw HttpError(HttpError::Kind::catchAll, u"La descarga llegó incompleta"_s);
            // An empty 2xx body never spooled anything, so an empty file is created. This way a
            // successful download always has a file.
            if (!result.file) {
                result.file = newTemporaryFile();
                if (!result.file->open())
                    throw HttpError(HttpError::Kind::catchAll,
                                    u"No se pudo crear un archivo temporal"_s);
            }
            // Flushing puts the bytes into the file itself, so a reader using another handle or
            // the path sees them.
            if (!result.file->flush())
                throw HttpError(HttpError::Kind::catchAll,
                                u"No se pudo guardar la descarga en un archivo temporal"_s);
        }
        co_return result;
    }
}

Response decode(RawResult raw)
{
    Response response;
    response.status = raw.status;
    response.contentType = raw.contentType;
    response.body = std::move(raw.body);
    response.isJson = isJsonType(response.contentType);
    // A blank body, or one that is not JSON, leaves json at its default and is not an error.
    if (response.isJson && !response.body.trimmed().isEmpty()) {
        // Wrapping lets any JSON value (also a bare string or number) decode.
        QJsonParseError error {};
        const auto doc = QJsonDocument::fromJson(
            "[" + json::markFractionalNumbers(response.body) + "]", &error);
        // The size check catches a body such as "1,2", which wraps into a two-element array and is
        // not one JSON value.
        if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
            throw HttpError(HttpError::Kind::catchAll, u"La respuesta JSON no es válida"_s,
                            response.status, response.body, response.contentType);
        response.json = doc.array().first();
    }
    return response;
}

// One request whose answer is read into memory and decoded.
QCoro::Task<Response> exchange(RequestPlan plan)
{
    RawResult raw = co_await perform(std::move(plan));
    co_return decode(std::move(raw));
}

BodyFactory bytesBody(QByteArray data, QByteArray contentType)
{
    // The bytes are captured once and resent unchanged on every redirect hop that keeps the
    // method. A Content-Type header is set only when one is given.
    return [data = std::move(data), contentType = std::move(contentType)](
               QNetworkAccessManager &m, const QNetworkRequest &r, const QByteArray &method) {
        QNetworkRequest request = r;
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return m.sendCustomRequest(request, method, data);
    };
}

BodyFactory noBody()
{
    // GET and DELETE use Qt's dedicated calls. Any other verb is sent as a custom request with no
    // body.
    return [](QNetworkAccessManager &m, const QNetworkRequest &r, const QByteArray &method) {
        if (method == "GET")
            return m.get(r);
        if (method == "DELETE")
            return m.deleteResource(r);
        return m.sendCustomRequest(r, method);
    };
}

QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only objects and arrays, so a scalar is wrapped and the brackets cut
    // off. For example, 5 gives "[5]", which becomes "5".
    QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

// A name or file name inside a quoted Content-Disposition parameter, escaped the way browsers
// send form data: a quote or a line break must not end the value or start a header of its own.
QByteArray quotedFormValue(const QString &value)
{
    // Converted to UTF-8 first, so the replacements act on bytes.
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

bool isJsonType(const QString &contentType)
{
    // Parameters after ";" are ignored and case does not matter, so "Application/Problem+JSON;
    // charset=utf-8" counts as JSON.
    const QString mime = contentType.section(u';', 0, 0).trimmed().toLower();
    return mime == u"application/json"_s || mime.endsWith(u"+json"_s);
}

HttpClient::HttpClient(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl))
{ }

// The base URL is read once, at construction. A later setApiBaseUrl does not change clients that
// already exist.
HttpClient::HttpClient()
    : HttpClient(apiBaseUrl())
{ }

void HttpClient::setTemporaryFileFactory(TemporaryFileFactory factory)
{
    temporaryFileFactory() = std::move(factory);
}

QNetworkAccessManager &HttpClient::sharedManager()
{
    // Created once on first use and shared by every client. Replies are not auto-deleted because
    // ReplyDeleter owns their lifetime.
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager;
        m->setAutoDeleteReplies(false);
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m->setCookieJar(nullptr);
        return m;
    }();
    return *manager;
}

QUrl HttpClient::join(const QUrl &base, const QString &path)
{
    QString left = QString::fromUtf8(base.toEncoded());
    QString right = path;
    while (left.endsWith(u'/'))
        left.chop(1);
    while (right.startsWith(u'/'))
        right.remove(0, 1);
    QString joined = left + u'/' + right;
    // Collapse "//" in the path (never in "scheme://").
    const int schemeEnd = joined.indexOf(u"://"_s);
    const int pathStart = joined.indexOf(u'/', schemeEnd + 3);
    if (pathStart >= 0) {
        int queryStart = joined.indexOf(u'?', pathStart);
        if (queryStart < 0)
            queryStart = joined.size();
        QString pathPart = joined.mid(pathStart, queryStart - pathStart);
        while (pathPart.contains(u"//"_s))
            pathPart.replace(u"//"_s, u"/"_s);
        joined = joined.left(pathStart) + pathPart + joined.mid(queryStart);
    }
    return QUrl::fromEncoded(joined.toUtf8(), QUrl::StrictMode);
}

QUrl HttpClient::resolve(const QString &path) const
{
    return join(m_baseUrl, path);
}

QString HttpClient::segment(const QString &value)
{
    // An empty value passes. A value made only of dots, such as "..", would read as a step in the
    // path.
    if (!value.isEmpty() && value.count(u'.') == value.size())
        throw InvalidPathValue("a value made only of dots cannot be sent as a path segment");
    // Percent-encoding also encodes "/", so one value cannot add segments. For example, "a/b" is
    // sent as "a%2Fb".
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

Headers HttpClient::bearer(const QString &token)
{
    return {{QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}};
}

QCoro::Task<Response> HttpClient::get(QString path, Headers headers)
{
    RequestPlan plan {"GET", resolve(path), std::move(headers), noBody(), false};
    return exchange(std::move(plan));
}

QCoro::Task<Response> HttpClient::del(QString path, Headers headers)
{
    RequestPlan plan {"DELETE", resolve(path), std::move(headers), noBody(), false};
    return exchange(std::move(plan));
}

QCoro::Task<Response> HttpClient::postJson(QString path, QJsonValue body, Headers headers)
{
    return postJsonBytes(std::move(path), jsonBytes(body), std::move(headers));
}

QCoro::Task<Response> HttpClient::putJson(QString path, QJsonValue body, Headers headers)
{
    return putJsonBytes(std::move(path), jsonBytes(body), std::move(headers));
}

QCoro::Task<Response> HttpClient::postJsonBytes(QString path, QByteArray json, Headers headers)
{
    // hasBody is true, so an off-origin 307 or 308 redirect is refused.
    RequestPlan plan {
        "POST", resolve(path), std::move(headers), bytesBody(std::move(json), "application/json"),
        false,  true};
    return exchange(std::move(plan));
}

QCoro::Task<Response> HttpClient::putJsonBytes(QString path, QByteArray json, Headers headers)
{
    RequestPlan plan {
        "PUT", resolve(path), std::move(headers), bytesBody(std::move(json), "application/json"),
        false, true};
    return exchange(std::move(plan));
}

QCoro::Task<Response> HttpClient::postMultipart(QString path, QList<FormField> fields,
                                                Headers headers)
{
    // The factory runs again on every redirect hop that keeps the method, so each hop rebuilds the
    // multipart and reopens the files.
    auto send = [fields](QNetworkAccessManager &m, const QNetworkRequest &r,
                         const QByteArray &method) -> QNetworkReply * {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &field : fields) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=\"" + quotedFormValue(field.name) + "\"";
            if (field.filePath.isEmpty()) {
                part.setBody(field.value.toUtf8());
            } else {
                disposition += "; filename=\"" + quotedFormValue(field.fileName) + "\"";
                part.setHeader(QNetworkRequest::ContentTypeHeader, field.contentType);
                // Each file is a child of the multipart, so deleting the multipart on failure also
                // closes and frees the files already opened.
                auto *file = new QFile(field.filePath, multipart);
                if (!file->open(QIODevice::ReadOnly)) {
                    delete multipart;
                    // This is thrown from inside perform, so it reaches the caller through
                    // exchange.
                    throw LocalFileError("the file to upload cannot be opened");
                }
                part.setBodyDevice(file); // streamed, never loaded whole
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            multipart->append(part);
        }
        QNetworkReply *reply = m.sendCustomRequest(r, method, multipart);
        // Parenting the multipart to the reply keeps it, and the files it streams, alive exactly
        // as long as the reply.
        multipart->setParent(reply);
        return reply;
    };
    RequestPlan plan {"POST", resolve(path), std::move(headers), std::move(send), false, true};
    return exchange(std::move(plan));
}

QCoro::Task<DownloadedFile> HttpClient::download(QString path, Headers headers)
{
    // Asking for the identity encoding keeps the saved bytes as sent; perform refuses any other
    // Content-Encoding.
    headers.insert("Accept-Encoding", "identity");
    RequestPlan plan {"GET", resolve(path), std::move(headers), noBody(), true};
    RawResult raw = co_await perform(std::move(plan));
    // perform always returns a file on success. Rewinding it lets the reader start from the first
    // byte.
    raw.file->seek(0);
    co_return DownloadedFile {raw.file, raw.fileSize};
}

} // namespace net
