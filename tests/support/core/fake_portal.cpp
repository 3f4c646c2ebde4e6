/*
 * Runs a scripted HTTP/1.1 server for tests. onConnection adopts each accepted socket, process
 * cuts complete requests out of the bytes read so far and records them, and respond asks the
 * handler for a FakeReply and writes it in that reply's mode. A request ends at the blank line
 * after its headers plus Content-Length body bytes, and the bytes of an unfinished request wait in
 * m_buffers between readyRead signals. The default handler looks routes up by method and target,
 * then by method and target without the query, and otherwise answers a JSON 404.
 */
#include "support/core/fake_portal.h"

#include <QTimer>

namespace testsupport {

namespace {
// Builds the reason phrase for the status line; a code not listed still gets a line, with a
// generic phrase.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Takes the boundary parameter out of a Content-Type value: the text after "boundary=" up to the
// next semicolon, with surrounding quotes removed. For multipart/form-data; boundary="abc"; x=1 it
// gives abc. With no boundary parameter it gives an empty array, and multipartFields then returns
// nothing.
QByteArray boundaryOf(const QByteArray &contentType)
{
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    // 9 is the length of "boundary=".
    QByteArray b = contentType.mid(at + 9);
    const int semi = b.indexOf(';');
    if (semi >= 0)
        b.truncate(semi);
    if (b.startsWith('"') && b.endsWith('"'))
        b = b.mid(1, b.size() - 2);
    return b;
}

// Splits a multipart body into (name, content) pairs.
QList<QPair<QByteArray, QByteArray>> multipartFields(const RawRequest &r)
{
    QList<QPair<QByteArray, QByteArray>> out;
    const QByteArray boundary = boundaryOf(r.header("content-type"));
    if (boundary.isEmpty())
        return out;
    const QByteArray delimiter = "--" + boundary;
    int pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        const int start = pos + delimiter.size();
        // A delimiter followed directly by -- is the closing one, so parsing stops there.
        if (r.body.mid(start, 2) == "--")
            break;
        const int next = r.body.indexOf(delimiter, start);
        // A part with no delimiter after it is unterminated and is dropped.
        if (next < 0)
            break;
        // A part sits between the CRLF after its delimiter and the CRLF before the next one, hence
        // 2 bytes skipped at the start and 4 taken off the length. With a 6-byte delimiter at 0
        // and the next one at 40, the part is bytes 8 to 37.
        QByteArray part = r.body.mid(start + 2, next - start - 2 - 2); // strip CRLFs
        const int split = part.indexOf("\r\n\r\n");
        const QByteArray head = part.left(split);
        const QByteArray content = part.mid(split + 4);
        // Only parts whose headers carry name="..." are returned; the name runs to the next quote,
        // and 6 is the length of name=".
        const int nameAt = head.indexOf("name=\"");
        if (nameAt >= 0) {
            const int end = head.indexOf('"', nameAt + 6);
            out.append({head.mid(nameAt + 6, end - nameAt - 6), content});
        }
        // Continues from the next delimiter, which also opens the following part.
        pos = next;
    }
    return out;
}
} // namespace

// Returns the first field with a matching name. An empty field gives a non-null empty array, so
// callers can tell it apart from a missing field, which gives a null array.
QByteArray RawRequest::formField(const QByteArray &name) const
{
    for (const auto &[n, v] : multipartFields(*this))
        if (n == name)
            return v.isNull() ? QByteArray("") : v;
    return {};
}

// Names come in body order, with duplicates kept.
QList<QByteArray> RawRequest::formFieldNames() const
{
    QList<QByteArray> names;
    for (const auto &[n, v] : multipartFields(*this))
        names.append(n);
    return names;
}

// Gives a plain answer with a JSON content type and no delay; the factories below differ only in
// mode, status, headers and body.
FakeReply FakeReply::json(int status, const QByteArray &body)
{
    return FakeReply {Mode::answer, status, {{"Content-Type", "application/json"}}, body, 0};
}

FakeReply FakeReply::text(int status, const QByteArray &body)
{
    return FakeReply {
        Mode::answer, status, {{"Content-Type", "text/plain; charset=utf-8"}}, body, 0};
}

FakeReply FakeReply::bytes(const QByteArray &body, const QByteArray &type)
{
    return FakeReply {Mode::answer, 200, {{"Content-Type", type}}, body, 0};
}

// Sends only a Location header; the body is empty, so Content-Length is 0.
FakeReply FakeReply::redirect(int status, const QByteArray &location)
{
    return FakeReply {Mode::answer, status, {{"Location", location}}, {}, 0};
}

// Sends the status line and headers, then a cut-off body, then aborts (see respond).
FakeReply FakeReply::dropAfterHeaders(int status)
{
    return FakeReply {
        Mode::dropAfterHeaders, status, {{"Content-Type", "application/json"}}, {}, 0};
}

FakePortal::FakePortal()
{
    // Route keys are the method, a space, then the target. The full target is tried first, so a
    // route registered with a query wins: GET /a?x=1 matches a route for "GET /a?x=1" before one
    // for "GET /a".
    m_handler = [this](const RawRequest &r) {
        QByteArray path = r.target;
        const int q = path.indexOf('?');
        const QByteArray key = r.method + ' ' + path;
        if (m_routes.contains(key))
            return m_routes.value(key);
        if (q >= 0 && m_routes.contains(r.method + ' ' + path.left(q)))
            return m_routes.value(r.method + ' ' + path.left(q));
        return FakeReply::json(404, R"({"detail":"Not Found"})");
    };
    connect(&m_server, &QTcpServer::newConnection, this, &FakePortal::onConnection);
    // Port 0 lets the system choose a free port, which baseUrl and port read back; serverPort
    // reports 0 if listening failed.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakePortal::~FakePortal()
{
    // Stalled and held sockets are never finished, so those still alive are aborted before the
    // server closes.
    for (auto &s : m_stalled)
        if (s)
            s->abort();
    m_server.close();
}

QUrl FakePortal::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void FakePortal::on(const QByteArray &method, const QByteArray &path, FakeReply reply)
{
    m_routes.insert(method + ' ' + path, std::move(reply));
}

void FakePortal::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parenting to the portal deletes any socket still open along with it. On disconnect the
        // socket's pending bytes are dropped and the socket is deleted later, because it may still
        // be inside its own signal.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { process(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakePortal::process(QTcpSocket *socket)
{
    // Answering may close the socket (and drop its entry), so work on a local buffer.
    QPointer<QTcpSocket> alive(socket);
    // Bytes left from an unfinished request are joined with the new ones. The entry is taken out
    // so that a socket closed while answering leaves nothing behind.
    QByteArray buffer = m_buffers.take(socket) + socket->readAll();
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            break;
        RawRequest request;
        // Header lines are split on LF, and trimming drops the CR. A line with no colon, or with
        // the colon first, is ignored; names are lower-cased, and a repeated header keeps its last
        // value.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.target = parts.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length counts as 0. If the body has not fully arrived,
        // the loop stops and the bytes are parsed again on the next readyRead.
        const qint64 length = request.header("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            break;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);
        respond(socket, request);
        // Stops once the socket is gone or disconnected, as the close, raw and garbage modes do;
        // otherwise it goes on with further requests in the same buffer.
        if (!alive || alive->state() != QAbstractSocket::ConnectedState)
            return;
    }
    // Leftover bytes are kept only for a socket that still exists.
    if (alive)
        m_buffers.insert(socket, buffer);
}

void FakePortal::respond(QTcpSocket *socket, const RawRequest &request)
{
    const FakeReply reply = m_handler(request);
    QPointer<QTcpSocket> guard(socket);
    // The reply is captured by value, and the QPointer lets a delayed send notice that the socket
    // is gone and do nothing.
    auto send = [guard, reply] {
        if (!guard)
            return;
        QTcpSocket *s = guard.data();
        switch (reply.mode) {
        // Sends nothing and leaves the connection open until the client or the destructor ends it.
        case FakeReply::Mode::stall:
            return;
        case FakeReply::Mode::close:
            s->disconnectFromHost();
            return;
        case FakeReply::Mode::garbage:
            // Writes bytes that do not form a status line, then closes.
            s->write("\x01\x02 this is not HTTP at all \xff\xfe\r\n\r\n");
            s->flush();
            s->disconnectFromHost();
            return;
        case FakeReply::Mode::raw:
            s->write(reply.body);
            s->flush();
            s->disconnectFromHost();
            return;
        case FakeReply::Mode::rawThenHold:
            s->write(reply.body);
            s->flush();
            return;
        case FakeReply::Mode::dropAfterHeaders:
        case FakeReply::Mode::answer:
            break;
        }
        // Normal path: status line, then the reply's headers in order, then a Content-Length
        // computed from the body.
        QByteArray out
            = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        if (reply.mode == FakeReply::Mode::dropAfterHeaders) {
            // Announces 1000 body bytes, sends only a fragment, then aborts mid-body.
            out += "Content-Length: 1000\r\n\r\n{\"partial\":";
            s->write(out);
            s->flush();
            s->abort();
            return;
        }
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        out += reply.body;
        // The connection stays open after an answer, so the client may reuse it.
        s->write(out);
    };
    // Recorded before a possibly delayed send, so the destructor can abort the socket either way.
    if (reply.mode == FakeReply::Mode::stall || reply.mode == FakeReply::Mode::rawThenHold)
        m_stalled.append(guard);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

} // namespace testsupport
