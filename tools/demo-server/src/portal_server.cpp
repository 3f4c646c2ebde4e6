/*
 * Serves the portal's HTTP endpoints on top of cpp-httplib. The constructor fills a route table
 * and registers catch-all handlers, so every request reaches dispatch(). dispatch() splits the
 * target into segments, finds the matching route (each * yields one argument), checks the bearer
 * token and staff role, runs the handler, then drains or refuses whatever body is still unread. A
 * Call carries the request, the response, the optional content reader and per-request state
 * through all of these. Handlers read bodies with readBody() or their own reader loops, answer
 * errors as a JSON detail object and stream files through serveFile().
 */
#include "portal_server.h"

#include "http_util.h"
#include "json_writer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

// Limit for login forms and user JSON bodies, checked against Content-Length and again while the
// bytes arrive.
constexpr std::size_t kMaxFormBytes = 64 * 1024;
// An archive cannot usefully be larger than the content the catalogue accepts from it.
constexpr std::size_t kMaxUploadBytes = 8ULL * 1024 * 1024 * 1024;
// Refused requests: this much of a body is read so the client sees the answer; past it, or past
// the time, the connection is closed instead.
constexpr std::size_t kMaxDrainBytes = 64 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);
// Forms and JSON bodies are small: one that trickles in is a client holding a worker.
constexpr auto kSmallBodyTime = std::chrono::seconds(15);
// Enough workers that a handful of slow or stalled clients leave plenty for everyone else.
constexpr std::size_t kWorkers = 64;
// Used for the read, write and keep-alive timeouts alike.
constexpr time_t kReadTimeoutSeconds = 5;
// Size of the buffer serveFile() reads into; one provider call never copies more than this.
constexpr std::size_t kFileChunk = 64 * 1024;
// Largest page getFlyers() serves, and the page size it assumes when only offset is given.
constexpr int kMaxPageSize = 100;

const char *const kJson = "application/json";

// Every answer with a body here is JSON; the bytes go in with their length, so zero bytes inside
// do not cut the body short.
void sendJson(httplib::Response &res, int status, const QByteArray &body)
{
    res.status = status;
    res.set_content(body.constData(), static_cast<std::size_t>(body.size()), kJson);
}

void sendJson(httplib::Response &res, int status, const QJsonDocument &document)
{
    sendJson(res, status, document.toJson(QJsonDocument::Compact));
}

void sendDetail(httplib::Response &res, int status, const QString &detail)
{
    sendJson(res, status, QJsonDocument(QJsonObject {{u"detail"_s, detail}}));
}

// 401 answers carry a Bearer challenge so the client knows a bearer token is what is expected.
void sendUnauthorized(httplib::Response &res, const QString &detail)
{
    res.set_header("WWW-Authenticate", "Bearer");
    sendDetail(res, 401, detail);
}

// Each entry becomes an object with its nombre and preview, in the order the catalogue returned
// them.
QJsonArray entriesJson(const std::vector<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(QJsonObject {{u"nombre"_s, entry.nombre}, {u"preview"_s, entry.preview}});
    return array;
}

// The view of an account that the user endpoints return; it holds only these six fields, no
// password or token.
QJsonObject userJson(const UserRecord &user)
{
    return QJsonObject {
        {u"id"_s, user.id},
        {u"email"_s, user.email},
        {u"nombre"_s, user.nombre},
        {u"fecha_alta"_s, user.fechaAlta},
        {u"fecha_mod"_s, user.fechaMod},
        {u"role"_s, user.role},
    };
}

// Spanish text for answers that have no more specific detail; e.g. 401 falls to the default and
// reads Solicitud rechazada, 503 reads Error interno del servidor.
QString statusText(int status)
{
    switch (status) {
    case 400:
        return u"Solicitud invalida"_s;
    case 404:
        return u"No encontrado"_s;
    case 405:
        return u"Metodo no permitido"_s;
    case 408:
        return u"El envio tardo demasiado"_s;
    case 413:
        return u"El contenido es demasiado grande"_s;
    default:
        return status >= 500 ? u"Error interno del servidor"_s : u"Solicitud rechazada"_s;
    }
}

// Any Transfer-Encoding mentioning chunked counts, since a chunked body has no Content-Length to
// look at.
bool isChunked(const httplib::Request &req)
{
    return req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
}

// Zero when the header is absent, so a missing length and an empty body look alike here.
std::uint64_t declaredLength(const httplib::Request &req)
{
    return req.has_header("Content-Length") ? req.get_header_value<uint64_t>("Content-Length") : 0;
}

// True when body bytes may follow the headers: chunked, or a positive declared length.
bool hasBody(const httplib::Request &req)
{
    return isChunked(req) || declaredLength(req) > 0;
}

// httplib keeps a connection open after any answer; it only closes one whose answer fails to be
// written. An answer whose body comes from a provider that reports failure after writing all of
// it is delivered whole and then ends the connection, so no unread body is taken for a request.
void closeAfterAnswer(httplib::Response &res)
{
    // With no body there is nothing to hand to a provider, so such an answer keeps the connection.
    if (res.body.empty())
        return;
    // The body moves into storage shared with the provider lambda, which httplib calls after this
    // function has returned.
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    // A provider needs a content type; JSON is assumed when none was set, as every sendDetail
    // answer is JSON.
    const std::string type = res.get_header_value("Content-Type");
    res.set_content_provider(
        body->size(), type.empty() ? kJson : type.c_str(),
        [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            // The write covers the full range httplib asked for, so the failure returned right
            // after costs the client no bytes.
            sink.write(body->data() + offset, length);
            return false;
        });
}

// Bytes outside printable ASCII as %XX, so a request line cannot forge or rewrite log lines.
std::string escapeForLog(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Space (0x20) and DEL (0x7F) are escaped too, so log fields stay split by single spaces;
        // e.g. a newline becomes %0A and a UTF-8 byte 0xC3 becomes %C3.
        if (byte > 0x20 && byte < 0x7F) {
            out += ch;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<qint64> parseId(const QString &text)
{
    // Eighteen digits always fit in a qint64, so toLongLong cannot overflow; signs, spaces and
    // empty text are rejected, and zero, as in 000, gives nullopt.
    if (text.isEmpty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    const qint64 id = text.toLongLong();
    return id > 0 ? std::optional(id) : std::nullopt;
}

// The digit check rejects text toInt would accept, such as +5; empty text fails toInt, and toInt
// reports overflow through ok, so no length cap is needed.
std::optional<int> parseCount(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0
        || !std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    return value;
}

// Required text fields of a JSON body; the name of the first missing or blank one otherwise.
std::optional<QString> missingField(const QJsonObject &body, const QStringList &names)
{
    // A value that is not a string, such as 5 or null, or is only whitespace, counts as missing;
    // names are checked in the order given.
    for (const QString &name : names) {
        const QJsonValue value = body.value(name);
        if (!value.isString() || value.toString().trimmed().isEmpty())
            return name;
    }
    return std::nullopt;
}

} // namespace

PortalServer::PortalServer(UserStore &users, Catalogue &catalogue, InvoiceBook &invoices)
    : m_users(users)
    , m_catalogue(catalogue)
    , m_invoices(invoices)
{
    // A pattern is stored as its /-separated segments; * matches exactly one segment of the
    // request path.
    const auto route = [this](std::string method, const QString &path, Access access,
                              Handler handler) {
        const QStringList parts = path.split(u'/');
        m_routes.push_back(
            {std::move(method), std::vector<QString>(parts.begin(), parts.end()), access, handler});
    };
    // Routes are tried in this order, and the first one whose path and method both match wins.
    route("POST", u"login/velmoranes"_s, Access::Public, &PortalServer::login);
    route("GET", u"velmoranes/get_fichas/*"_s, Access::SignedIn, &PortalServer::getFichas);
    route("GET", u"velmoranes/get_imagenes/*"_s, Access::SignedIn, &PortalServer::getImagenes);
    route("GET", u"velmoranes/get_flyers"_s, Access::SignedIn, &PortalServer::getFlyers);
    route("GET", u"velmoranes/get_facturas/*/*"_s, Access::SignedIn, &PortalServer::getFacturas);
    route("GET", u"velmoranes/get_ficha/*"_s, Access::SignedIn, &PortalServer::getFicha);
    // Shared by image downloads (token needed) and image previews (public): decided inside.
    route("GET", u"velmoranes/get_imagen/*"_s, Access::Public, &PortalServer::getImagen);
    route("GET", u"velmoranes/get_flyer/*"_s, Access::SignedIn, &PortalServer::getFlyer);
    route("GET", u"velmoranes/get_preview/*"_s, Access::Public, &PortalServer::getPreview);
    route("GET", u"velmoranes/get_flyer_preview/*"_s, Access::Public,
          &PortalServer::getFlyerPreview);
    route("GET", u"velmoranes/get_factura_xml/*/*/*"_s, Access::SignedIn,
          &PortalServer::getFacturaXml);
    route("GET", u"velmoranes/get_factura_pdf/*/*/*"_s, Access::SignedIn,
          &PortalServer::getFacturaPdf);
    route("POST", u"velmoranes/upload-zip"_s, Access::Staff, &PortalServer::uploadFichas);
    route("POST", u"velmoranes/upload-images-zip"_s, Access::Staff, &PortalServer::uploadImagenes);
    route("POST", u"velmoranes/upload-flyers-zip"_s, Access::Staff, &PortalServer::uploadFlyers);
    route("DELETE", u"velmoranes/delete/*"_s, Access::Staff, &PortalServer::deleteFlyer);
    route("GET", u"users/get_all_users_portal"_s, Access::Staff, &PortalServer::getAllUsers);
    route("GET", u"users/get_user_portal/*"_s, Access::Staff, &PortalServer::getUser);
    route("POST", u"users/insert_user_portal"_s, Access::Staff, &PortalServer::insertUser);
    route("PUT", u"users/update_portal"_s, Access::Staff, &PortalServer::updateUser);
    route("DELETE", u"users/delete_portal/*"_s, Access::Staff, &PortalServer::deleteUser);

    // Without it every small answer waits for the peer's delayed ACK.
    m_server.set_tcp_nodelay(true);
    // httplib's own cap on body size; handlers enforce their smaller limits themselves.
    m_server.set_payload_max_length(kMaxUploadBytes);
    // Replaces httplib's default pool so kWorkers requests run at once; every blocking handler,
    // including a throttled login's sleep, holds one of them.
    m_server.new_task_queue = [] {
        return new httplib::ThreadPool(kWorkers);
    };
    // A client that sends nothing for kReadTimeoutSeconds loses its connection, which bounds how
    // long a stalled peer keeps a worker.
    m_server.set_read_timeout(kReadTimeoutSeconds, 0);
    m_server.set_write_timeout(kReadTimeoutSeconds, 0);
    m_server.set_keep_alive_timeout(kReadTimeoutSeconds);

    // Every method goes through our own router. Bodies are read through the content reader so
    // each handler decides how much it accepts, and nothing is buffered before access is checked.
    m_server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        dispatch("GET", req, res, nullptr);
    });
    // Each method is registered in both forms: with a content reader, which hands the body to
    // dispatch unread, and plain, where dispatch gets a null reader and handlers treat the request
    // as having no readable body.
    for (const char *method : {"POST", "PUT", "DELETE"}) {
        const std::string name = method;
        const auto plain = [this, name](const httplib::Request &req, httplib::Response &res) {
            dispatch(name, req, res, nullptr);
        };
        const auto streamed = [this, name](const httplib::Request &req, httplib::Response &res,
                                           const httplib::ContentReader &reader) {
            dispatch(name, req, res, &reader);
        };
        if (name == "POST") {
            m_server.Post(".*", plain);
            m_server.Post(".*", streamed);
        } else if (name == "PUT") {
            m_server.Put(".*", plain);
            m_server.Put(".*", streamed);
        } else {
            m_server.Delete(".*", plain);
            m_server.Delete(".*", streamed);
        }
    }

    // Fills in a JSON detail only for answers httplib produced itself, such as a 413 for an
    // oversized payload; an answer a handler already gave a body or provider is left Unhandled and
    // goes out unchanged.
    m_server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
            if (!res.body.empty() || res.is_chunked_content_provider_ || res.content_length_ > 0)
                return httplib::Server::HandlerResponse::Unhandled;
            sendDetail(res, res.status, statusText(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Any exception escaping a handler becomes a generic 500; the exception itself is neither
    // inspected nor logged.
    m_server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            sendDetail(res, 500, u"Error interno del servidor"_s);
        });
    // One line per request; never headers or bodies, which carry tokens and passwords.
    m_server.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        // The target passes through loggableTarget first, then every field is escaped, so no field
        // can break the one-line format.
        const std::string target = escapeForLog(http::loggableTarget(req.target));
        std::fprintf(stderr, "%s %s %s %d\n", escapeForLog(req.remote_addr).c_str(),
                     escapeForLog(req.method).c_str(), target.c_str(), res.status);
    });
}

int PortalServer::bind(const std::string &host, int port)
{
    // Port 0 lets the system choose, and the chosen port or a negative value comes back; a fixed
    // port is returned unchanged on success, -1 otherwise.
    if (port == 0)
        return m_server.bind_to_any_port(host);
    return m_server.bind_to_port(host, port) ? port : -1;
}

bool PortalServer::listen()
{
    // Blocks serving requests until stop() is called; false when the server could not run.
    return m_server.listen_after_bind();
}

void PortalServer::stop()
{
    m_server.stop();
}

void PortalServer::dispatch(const std::string &method, const httplib::Request &req,
                            httplib::Response &res, const httplib::ContentReader *reader)
{
    // args, user and token start empty; dispatch and requireUser fill them in.
    Call call {req, res, reader, {}, std::nullopt, {}};
    // Runs on every exit path, success or refusal, so an unread body is dealt with and a closing
    // answer is set up before httplib writes the response.
    const auto finish = [this, &call] {
        drainBody(call);
        if (call.closeConnection)
            closeAfterAnswer(call.res);
    };
    const auto segments = http::pathSegments(req.target);
    if (!segments) {
        sendDetail(res, 400, u"Ruta invalida"_s);
        finish();
        return;
    }
    const Route *found = nullptr;
    bool otherMethod = false;
    // A route needs as many segments as the path, each literal one equal. A path that matches only
    // under another method gives 405 rather than 404: POST velmoranes/get_flyers gives 405, GET
    // velmoranes/nothing gives 404.
    for (const Route &route : m_routes) {
        if (route.pattern.size() != segments->size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < segments->size() && matches; ++i)
            matches = route.pattern[i] == u"*" || route.pattern[i] == (*segments)[i];
        if (!matches)
            continue;
        if (route.method != method) {
            otherMethod = true;
            continue;
        }
        found = &route;
        break;
    }
    if (!found) {
        sendDetail(res, otherMethod ? 405 : 404,
                   otherMethod ? u"Metodo no permitido"_s : u"No encontrado"_s);
        finish();
        return;
    }
    // Arguments follow pattern order: velmoranes/get_facturas/ABC123/03 gives args ABC123 and 03.
    for (std::size_t i = 0; i < segments->size(); ++i) {
        if (found->pattern[i] == u"*")
            call.args.push_back((*segments)[i]);
    }
    // Who is asking is settled before a single byte of the body is read.
    if (found->access != Access::Public && !requireUser(call)) {
        finish();
        return;
    }
    // Reached only after requireUser succeeded, because Staff routes are never Public, so
    // call.user is set; a signed-in user without staff rights gets 403 rather than 401.
    if (found->access == Access::Staff && !call.user->isStaff()) {
        sendDetail(res, 403, u"No tienes permisos para realizar esta accion"_s);
        finish();
        return;
    }
    (this->*(found->handler))(call);
    finish();
}

bool PortalServer::requireUser(Call &call)
{
    // The scheme is compared case-insensitively by lowering each header character, so Bearer and
    // BEARER both pass; a header of just the scheme with nothing after it counts as missing.
    const std::string header = call.req.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size()
        || !std::equal(scheme.begin(), scheme.end(), header.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           })) {
        sendUnauthorized(call.res, u"No autenticado: falta el token"_s);
        return false;
    }
    // Surrounding whitespace is trimmed. The token is kept in call.token for handlers that pass it
    // on, as updateUser does.
    const QString token = QString::fromUtf8(header.substr(scheme.size())).trimmed();
    call.user = m_users.userForToken(token);
    call.token = token;
    if (!call.user) {
        sendUnauthorized(call.res, u"Token invalido o expirado, inicia sesion de nuevo"_s);
        return false;
    }
    return true;
}

bool PortalServer::refuseDeclaredLength(Call &call, std::uint64_t limit)
{
    // Only the declared Content-Length is checked; a chunked body declares 0 here and is bounded
    // while it is read.
    if (declaredLength(call.req) <= limit)
        return false;
    // Never read a body we are going to refuse anyway.
    call.bodyConsumed = true;
    // The unread body stays on the socket, so the connection closes after the 413 instead of being
    // reused.
    call.closeConnection = true;
    sendDetail(call.res, 413, statusText(413));
    return true;
}

// Returns 0 with the bytes appended to body, or the status to answer with: 400, 408 or 413.
int PortalServer::readBody(Call &call, std::string *body, std::size_t limit)
{
    if (call.req.is_multipart_form_data())
        return 400; // this endpoint takes a plain body; drainBody() discards the parts
    if (refuseDeclaredLength(call, limit))
        return 413;
    // Marked consumed before reading, so drainBody() never reads after a partial or failed read.
    call.bodyConsumed = true;
    // Without a reader or a body the result is 0 and body stays empty, which callers then parse as
    // an empty document.
    if (!call.reader || !hasBody(call.req))
        return 0;
    // The deadline is checked as each chunk arrives, so it bounds a body that keeps trickling; a
    // silent client is cut off by the read timeout. With limit 64 KiB, chunks of 40 KiB and 30 KiB
    // give 413 on the second, before it is appended.
    const auto deadline = std::chrono::steady_clock::now() + kSmallBodyTime;
    int status = 0;
    const bool ok = (*call.reader)([&](const char *data, std::size_t length) {
        if (body->size() + length > limit)
            status = 413;
        else if (std::chrono::steady_clock::now() > deadline)
            status = 408;
        if (status != 0)
            return false;
        body->append(data, length);
        return true;
    });
    if (ok && status == 0)
        return 0;
    // A read that stopped early leaves body bytes unread, so the connection cannot be reused; a
    // failure with no status of ours, such as a broken transfer, becomes 400.
    call.closeConnection = true;
    return status != 0 ? status : 400;
}

void PortalServer::drainBody(Call &call)
{
    // Read what the client is still sending, so it gets to see our answer instead of a reset; but
    // only a little, and only briefly: a refused request must not hold a worker.
    if (call.bodyConsumed || !call.reader || !hasBody(call.req))
        return;
    call.bodyConsumed = true;
    // A declared body over the drain limit is not read at all; the connection is closed instead.
    if (declaredLength(call.req) > kMaxDrainBytes) {
        call.closeConnection = true;
        return;
    }
    // discard stops the read once total passes kMaxDrainBytes or the deadline passes, which is how
    // chunked bodies of unknown length are bounded.
    const auto deadline = std::chrono::steady_clock::now() + kDrainTime;
    std::size_t total = 0;
    const auto discard = [&](const char *, std::size_t length) {
        total += length;
        return total <= kMaxDrainBytes && std::chrono::steady_clock::now() <= deadline;
    };
    // httplib hands multipart bodies only to the multipart form of the reader. A read it sees
    // fail rewrites the status, which is ours to decide.
    const int status = call.res.status;
    const bool ok = call.req.is_multipart_form_data()
        ? (*call.reader)([](const httplib::MultipartFormData &) { return true; }, discard)
        : (*call.reader)(discard);
    // The status the handler chose is put back after the read.
    call.res.status = status;
    // A stopped or failed drain leaves bytes on the socket, so the connection is closed.
    if (!ok)
        call.closeConnection = true;
}

void PortalServer::serveFile(Call &call, const QString &path, const QString &downloadName,
                             bool attachment)
{
    // Shared with the provider so the file stays open for as long as httplib keeps calling it.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        sendDetail(call.res, 404, u"Archivo no encontrado"_s);
        return;
    }
    // Previews are served inline; only downloads get a Content-Disposition naming downloadName.
    if (attachment)
        call.res.set_header("Content-Disposition", http::contentDisposition(downloadName));
    // The length is fixed from the size at open time and announced as Content-Length.
    const auto size = static_cast<std::size_t>(file->size());
    // Streamed in chunks: a large file costs no more memory than a small one.
    call.res.set_content_provider(
        size, http::contentTypeFor(downloadName),
        [file, buffer = std::make_shared<std::vector<char>>(kFileChunk)](
            std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            // The seek happens only when offset differs from the current position, which after the
            // previous chunk it usually does not.
            if (file->pos() != static_cast<qint64>(offset)
                && !file->seek(static_cast<qint64>(offset)))
                return false;
            // At most one buffer per call: a request for 1 MiB reads 64 KiB, and httplib calls
            // again for the rest.
            const qint64 read
                = file->read(buffer->data(), static_cast<qint64>(std::min(length, buffer->size())));
            // A file shorter than announced, or a read error, ends the answer early by reporting
            // failure.
            if (read <= 0)
                return false;
            return sink.write(buffer->data(), static_cast<std::size_t>(read));
        });
}

void PortalServer::login(Call &call)
{
    // Both branches fill fields by name; status is 0, 400, 408 or 413 afterwards.
    std::map<std::string, std::string> fields;
    int status = 0;
    // A multipart form is read part by part; current holds the name of the part whose data is
    // arriving.
    if (call.req.is_multipart_form_data() && call.reader) {
        if (refuseDeclaredLength(call, kMaxFormBytes))
            return;
        call.bodyConsumed = true;
        std::string current;
        std::size_t total = 0;
        const auto deadline = std::chrono::steady_clock::now() + kSmallBodyTime;
        const bool ok = (*call.reader)(
            [&](const httplib::MultipartFormData &part) {
                current = part.name;
                // Once 8 named fields hold data, the next part is refused, so the read fails and
                // the answer is 400.
                return fields.size() < 8;
            },
            [&](const char *data, std::size_t length) {
                // total counts every part's data, so the 64 KiB cap applies to the whole form.
                total += length;
                if (total > kMaxFormBytes)
                    status = 413;
                else if (std::chrono::steady_clock::now() > deadline)
                    status = 408;
                if (status != 0)
                    return false;
                fields[current].append(data, length);
                return true;
            });
        if (!ok) {
            call.closeConnection = true;
            status = status != 0 ? status : 400;
        }
    } else {
        // Also accept the classic URL-encoded form that OAuth2 password clients send.
        std::string body;
        status = readBody(call, &body, kMaxFormBytes);
        // The body is prefixed with ? so queryItems parses it as a query string, e.g.
        // username=a&password=b.
        for (const auto &[name, value] : http::queryItems("?" + body))
            fields[name.toStdString()] = value.toStdString();
    }
    // Size and time refusals keep their own status; any other failure becomes 400 with the field
    // message below.
    if (status == 413 || status == 408)
        return sendDetail(call.res, status, statusText(status));
    if (status != 0 || !fields.contains("username") || !fields.contains("password")) {
        sendDetail(call.res, 400, u"Se requieren los campos username y password"_s);
        return;
    }
    const QString account = QString::fromUtf8(fields["username"]);
    // The throttle is keyed by the name as sent, before any lookup, so unknown names wait the same
    // way as existing ones.
    const auto delay = m_throttle.delayFor(account);
    if (delay.count() > 0) {
        // Only kMaxWaiting logins sleep at once; beyond that the attempt is refused with
        // Retry-After, without checking the password and without counting as a failure.
        if (!m_throttle.acquireWaitSlot()) {
            call.res.set_header("Retry-After", "30");
            sendUnauthorized(call.res,
                             u"Demasiados intentos fallidos: espera unos segundos y vuelve a "
                             "intentarlo"_s);
            return;
        }
        // The sleep holds this worker thread; the slot is released right after it, before the
        // password is checked.
        std::this_thread::sleep_for(delay);
        m_throttle.releaseWaitSlot();
    }
    const auto user = m_users.authenticate(account, QString::fromUtf8(fields["password"]));
    if (!user) {
        // Only a wrong password counts as a failure; refusals for missing fields or a full wait
        // queue never reach here.
        m_throttle.recordFailure(account);
        sendUnauthorized(call.res, u"Usuario o contraseña incorrectos"_s);
        return;
    }
    m_throttle.recordSuccess(account);
    const QJsonObject answer {
        {u"idUsuario"_s, user->id},
        {u"email"_s, user->email},
        {u"nombre"_s, user->nombre},
        {u"fecha_alta"_s, user->fechaAlta},
        {u"fecha_mod"_s, user->fechaMod},
        {u"role"_s, user->role},
        {u"token"_s, m_users.issueToken(user->id)},
        {u"razon"_s, user->razon},
        {u"rfc"_s, user->rfc},
    };
    // The answer carries a token, so caches must not keep it.
    call.res.set_header("Cache-Control", "no-store");
    sendJson(call.res, 200, QJsonDocument(answer));
}

void PortalServer::getFichas(Call &call)
{
    sendJson(call.res, 200,
             QJsonDocument(entriesJson(m_catalogue.search(Kind::Fichas, call.args[0]))));
}

void PortalServer::getImagenes(Call &call)
{
    sendJson(call.res, 200,
             QJsonDocument(entriesJson(m_catalogue.search(Kind::Imagenes, call.args[0]))));
}

void PortalServer::getFlyers(Call &call)
{
    // Without limit or offset the whole list is returned. With either, a missing limit means
    // kMaxPageSize and a missing offset 0; e.g. 250 flyers with offset=240&limit=20 give entries
    // 240 to 249, and an offset past the end gives an empty array.
    std::vector<Entry> flyers = m_catalogue.list(Kind::Flyers);
    const auto query = http::queryItems(call.req.target);
    const auto limitItem = query.find(u"limit"_s);
    const auto offsetItem = query.find(u"offset"_s);
    if (limitItem != query.end() || offsetItem != query.end()) {
        const auto limit = limitItem == query.end() ? std::optional(kMaxPageSize)
                                                    : parseCount(limitItem->second);
        const auto offset
            = offsetItem == query.end() ? std::optional(0) : parseCount(offsetItem->second);
        // limit=0, limit=101, offset=-1 and non-numeric values all land here.
        if (!limit || !offset || *limit < 1 || *limit > kMaxPageSize) {
            sendDetail(call.res, 400,
                       u"limit debe ser un entero de 1 a %1 y offset un entero no negativo"_s.arg(
                           kMaxPageSize));
            return;
        }
        // begin is clamped before end is computed, so neither iterator can pass flyers.end().
        const auto begin = std::min(flyers.size(), static_cast<std::size_t>(*offset));
        const auto end = std::min(flyers.size(), begin + static_cast<std::size_t>(*limit));
        flyers = std::vector<Entry>(flyers.begin() + static_cast<std::ptrdiff_t>(begin),
                                    flyers.begin() + static_cast<std::ptrdiff_t>(end));
    }
    sendJson(call.res, 200, QJsonDocument(entriesJson(flyers)));
}

void PortalServer::getFacturas(Call &call)
{
    const QString &rfc = call.args[0];
    const QString &mes = call.args[1];
    if (!InvoiceBook::isMonthFilter(mes)) {
        sendDetail(call.res, 400, u"Mes invalido: use todos o 01 a 12"_s);
        return;
    }
    // Distributors see their own company's invoices only; staff may look up any customer.
    if (!call.user->isStaff() && rfc.compare(call.user->rfc, Qt::CaseInsensitive) != 0) {
        sendDetail(call.res, 403, u"No puedes consultar facturas de otro RFC"_s);
        return;
    }
    std::vector<JsonFields> rows;
    for (const Invoice &invoice : m_invoices.forRfc(rfc, mes)) {
        rows.push_back({{u"cve_factu"_s, invoice.clave},
                        {u"no_fac"_s, invoice.numero},
                        {u"falta_fac"_s, invoice.fecha},
                        {u"total_fac"_s, Decimal {invoice.total}},
                        {u"status_fac"_s, invoice.status}});
    }
    sendJson(call.res, 200, jsonArray(rows));
}

void PortalServer::getFicha(Call &call)
{
    const auto path = m_catalogue.filePath(Kind::Fichas, call.args[0]);
    if (!path)
        return sendDetail(call.res, 404, u"No existe la ficha"_s);
    serveFile(call, *path, call.args[0], true);
}

void PortalServer::getImagen(Call &call)
{
    // Preview pictures are public (the client's image loader sends no token); the images
    // themselves are not.
    if (const auto preview = m_catalogue.previewPath(Kind::Imagenes, call.args[0]))
        return serveFile(call, *preview, call.args[0], false);
    // This route is Public, so the token check that dispatch skipped happens here, and only for
    // names without a preview.
    if (!requireUser(call))
        return;
    const auto path = m_catalogue.filePath(Kind::Imagenes, call.args[0]);
    if (!path)
        return sendDetail(call.res, 404, u"No existe la imagen"_s);
    serveFile(call, *path, call.args[0], true);
}

void PortalServer::getFlyer(Call &call)
{
    const auto path = m_catalogue.filePath(Kind::Flyers, call.args[0]);
    if (!path)
        return sendDetail(call.res, 404, u"No existe el flyer"_s);
    serveFile(call, *path, call.args[0], true);
}

void PortalServer::getPreview(Call &call)
{
    const auto path = m_catalogue.previewPath(Kind::Fichas, call.args[0]);
    if (!path)
        return sendDetail(call.res, 404, u"No existe la vista previa"_s);
    serveFile(call, *path, call.args[0], false);
}

void PortalServer::getFlyerPreview(Call &call)
{
    const auto path = m_catalogue.previewPath(Kind::Flyers, call.args[0]);
    if (!path)
        return sendDetail(call.res, 404, u"No existe la vista previa"_s);
    serveFile(call, *path, call.args[0], false);
}

void PortalServer::getFacturaXml(Call &call)
{
    getFactura(call, u"xml"_s);
}

void PortalServer::getFacturaPdf(Call &call)
{
    getFactura(call, u"pdf"_s);
}

void PortalServer::getFactura(Call &call, const QString &extension)
{
    const auto invoice = m_invoices.find(call.args[0], call.args[1], call.args[2]);
    // Another company's invoice is answered like a missing one.
    if (!invoice
        || (!call.user->isStaff()
            && invoice->rfc.compare(call.user->rfc, Qt::CaseInsensitive) != 0))
        return sendDetail(call.res, 404, u"No existe la factura"_s);
    if (extension == u"xml" && !invoice->hasXml())
        return sendDetail(call.res, 404, u"Las notas de venta no tienen XML"_s);
    // The download name is the invoice's file name plus the extension, e.g. xml or pdf.
    serveFile(call, m_invoices.filePath(*invoice, extension),
              invoice->fileName() + u'.' + extension, true);
}

void PortalServer::uploadFichas(Call &call)
{
    upload(call, Kind::Fichas);
}

void PortalServer::uploadImagenes(Call &call)
{
    upload(call, Kind::Imagenes);
}

void PortalServer::uploadFlyers(Call &call)
{
    upload(call, Kind::Flyers);
}

// Each part named files becomes a temporary zip in the catalogue's scratch directory; other parts
// are read and discarded. import() sees the paths only after the whole body is in.
void PortalServer::upload(Call &call, Kind kind)
{
    if (!call.reader || !call.req.is_multipart_form_data()) {
        sendDetail(call.res, 400, u"Se esperaba multipart/form-data con el campo files"_s);
        return;
    }
    if (refuseDeclaredLength(call, kMaxUploadBytes))
        return;
    // Each part goes straight to its own temporary file next to the catalogue.
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    QTemporaryFile *current = nullptr;
    bool writeFailed = false;
    bool tooLarge = false;
    std::uint64_t total = 0;
    // Consumed from here on: drainBody() must not read again, whatever the outcome.
    call.bodyConsumed = true;
    const bool received = (*call.reader)(
        [&](const httplib::MultipartFormData &part) {
            // current is reset at each part, so data of a part not named files is counted but not
            // written.
            current = nullptr;
            if (part.name != "files")
                return true;
            auto file = std::make_unique<QTemporaryFile>(m_catalogue.scratchDir()
                                                         + u"/upload-XXXXXX.zip"_s);
            if (!file->open()) {
                writeFailed = true;
                return false;
            }
            current = file.get();
            files.push_back(std::move(file));
            return true;
        },
        [&](const char *data, std::size_t length) {
            // total spans all parts, so the 8 GiB cap applies to the request as a whole, chunked
            // or not.
            total += length;
            if (total > kMaxUploadBytes) {
                tooLarge = true;
                return false;
            }
            if (current
                && current->write(data, static_cast<qint64>(length))
                    != static_cast<qint64>(length)) {
                writeFailed = true;
                return false;
            }
            return true;
        });
    // Any interrupted read leaves body bytes unread, so the connection is closed whatever is
    // answered below.
    if (!received)
        call.closeConnection = true;
    // Checked in this order so the most specific cause is reported: size, then disk, then
    // transfer.
    if (tooLarge) {
        sendDetail(call.res, 413, statusText(413));
        return;
    }
    if (writeFailed) {
        sendDetail(call.res, 500, u"No se pudo guardar el archivo recibido"_s);
        return;
    }
    if (!received) {
        sendDetail(call.res, 400, u"No se pudo leer el archivo enviado"_s);
        return;
    }
    // The body was multipart but had no part named files.
    if (files.empty()) {
        sendDetail(call.res, 400, u"Falta el archivo ZIP en el campo files"_s);
        return;
    }
    std::vector<QString> paths;
    // Each file is flushed so import() reads all written data from disk; the temporary files are
    // removed when files goes out of scope on return.
    for (const auto &file : files) {
        if (!file->flush()) {
            sendDetail(call.res, 500, u"No se pudo guardar el archivo recibido"_s);
            return;
        }
        paths.push_back(file->fileName());
    }
    // On failure the import's own status and detail go straight to the client.
    const ImportResult result = m_catalogue.import(kind, paths);
    if (result.status != 200) {
        sendDetail(call.res, result.status, result.detail);
        return;
    }
    sendJson(
        call.res, 200,
        QJsonDocument(QJsonObject {{u"detail"_s, result.detail},
                                   {u"archivos"_s, QJsonArray::fromStringList(result.names)}}));
}

void PortalServer::deleteFlyer(Call &call)
{
    // remove's status is mapped to a message; any status other than 200 or 404 becomes 500.
    const int status = m_catalogue.remove(Kind::Flyers, call.args[0]);
    if (status == 200)
        sendDetail(call.res, 200, u"Flyer eliminado"_s);
    else if (status == 404)
        sendDetail(call.res, 404, u"No existe el flyer"_s);
    else
        sendDetail(call.res, 500, u"No se pudo eliminar el flyer"_s);
}

void PortalServer::getAllUsers(Call &call)
{
    QJsonArray array;
    for (const UserRecord &user : m_users.users())
        array.append(userJson(user));
    sendJson(call.res, 200, QJsonDocument(array));
}

void PortalServer::getUser(Call &call)
{
    // An id that does not parse, such as abc or 0, is answered 404 like an unknown one.
    const auto id = parseId(call.args[0]);
    const auto user = id ? m_users.user(*id) : std::nullopt;
    if (!user)
        return sendDetail(call.res, 404, u"No existe el usuario"_s);
    sendJson(call.res, 200, QJsonDocument(userJson(*user)));
}

void PortalServer::insertUser(Call &call)
{
    std::string raw;
    // A 400 from readBody, such as for a multipart body, falls through to an empty document and
    // the object error below.
    const int status = readBody(call, &raw, kMaxFormBytes);
    if (status == 413 || status == 408)
        return sendDetail(call.res, status, statusText(status));
    const QJsonDocument body
        = status == 0 ? QJsonDocument::fromJson(QByteArray::fromStdString(raw)) : QJsonDocument();
    if (!body.isObject())
        return sendDetail(call.res, 400, u"Se esperaba un objeto JSON"_s);
    const QJsonObject object = body.object();
    if (const auto missing
        = missingField(object, {u"usuario"_s, u"password"_s, u"nombre"_s, u"role"_s, u"rfc"_s}))
        return sendDetail(call.res, 400, u"El campo %1 es requerido"_s.arg(*missing));
    // Values are taken as sent, without trimming; missingField only checked that they are not
    // blank.
    const NewUser newUser {object.value(u"usuario"_s).toString(),
                           object.value(u"password"_s).toString(),
                           object.value(u"nombre"_s).toString(), object.value(u"role"_s).toString(),
                           object.value(u"rfc"_s).toString()};
    // The role is checked here, before the store is touched.
    if (!UserStore::isKnownRole(newUser.role))
        return sendDetail(call.res, 400, u"Perfil invalido: use admin, interno o user"_s);
    // The caller's id goes with the request; a failed create carries its own status and detail.
    const StoreResult result = m_users.create(newUser, call.user->id);
    if (!result.user)
        return sendDetail(call.res, result.status, result.detail);
    sendJson(call.res, 200, QJsonDocument(userJson(*result.user)));
}

void PortalServer::updateUser(Call &call)
{
    std::string raw;
    const int status = readBody(call, &raw, kMaxFormBytes);
    if (status == 413 || status == 408)
        return sendDetail(call.res, status, statusText(status));
    const QJsonDocument body
        = status == 0 ? QJsonDocument::fromJson(QByteArray::fromStdString(raw)) : QJsonDocument();
    if (!body.isObject())
        return sendDetail(call.res, 400, u"Se esperaba un objeto JSON"_s);
    const QJsonObject object = body.object();
    // Unlike insertUser, rfc is not required here.
    if (const auto missing
        = missingField(object, {u"usuario"_s, u"password"_s, u"nombre"_s, u"role"_s}))
        return sendDetail(call.res, 400, u"El campo %1 es requerido"_s.arg(*missing));
    const ChangedUser change {
        object.value(u"usuario"_s).toString(), object.value(u"password"_s).toString(),
        object.value(u"nombre"_s).toString(), object.value(u"role"_s).toString()};
    if (!UserStore::isKnownRole(change.role))
        return sendDetail(call.res, 400, u"Perfil invalido: use admin, interno o user"_s);
    const StoreResult result = m_users.update(change, call.user->id, call.token);
    if (!result.user)
        return sendDetail(call.res, result.status, result.detail);
    sendJson(call.res, 200, QJsonDocument(userJson(*result.user)));
}

void PortalServer::deleteUser(Call &call)
{
    const auto id = parseId(call.args[0]);
    if (!id)
        return sendDetail(call.res, 404, u"No existe el usuario"_s);
    const StoreResult result = m_users.remove(*id, call.user->id);
    // Success and failure both reply with the store's own status and detail.
    sendDetail(call.res, result.status, result.detail);
}

} // namespace demo
