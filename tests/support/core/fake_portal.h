#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace testsupport {

// One request as it arrived on the wire.
struct RawRequest
{
    QByteArray requestLine; // "GET /velmoranes/get_fichas/a%2Fb HTTP/1.1"
    QByteArray method;
    QByteArray target; // the raw request target, undecoded
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        return headers.value(name.toLower());
    }
    // The value of a multipart/form-data text field, or a null array.
    [[nodiscard]] QByteArray formField(const QByteArray &name) const;
    [[nodiscard]] QList<QByteArray> formFieldNames() const;
};

// What the fake portal does with a request.
struct FakeReply
{
    enum class Mode { answer, stall, dropAfterHeaders, garbage, close, raw, rawThenHold };
    Mode mode = Mode::answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // answer after a pause

    static FakeReply json(int status, const QByteArray &body);
    static FakeReply text(int status, const QByteArray &body);
    static FakeReply bytes(const QByteArray &body,
                           const QByteArray &type = "application/octet-stream");
    static FakeReply redirect(int status, const QByteArray &location);
    static FakeReply stall() { return FakeReply {Mode::stall, 0, {}, {}, 0}; }
    static FakeReply dropAfterHeaders(int status = 200);
    static FakeReply garbage() { return FakeReply {Mode::garbage, 0, {}, {}, 0}; }
    static FakeReply close() { return FakeReply {Mode::close, 0, {}, {}, 0}; }
    // Sends `wire` exactly as given (status line, headers and body), then closes the connection.
    static FakeReply raw(const QByteArray &wire) { return FakeReply {Mode::raw, 0, {}, wire, 0}; }
    // Sends `wire` and keeps the connection open, sending nothing more.
    static FakeReply rawThenHold(const QByteArray &wire)
    {
        return FakeReply {Mode::rawThenHold, 0, {}, wire, 0};
    }
};

// An in-process HTTP/1.1 server on 127.0.0.1 that records every request and answers as the test
// scripts it. The default handler answers 404.
class FakePortal : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RawRequest &)>;

    FakePortal();
    ~FakePortal() override;

    [[nodiscard]] QUrl baseUrl() const; // http://127.0.0.1:PORT/
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Answers `reply` for requests whose path (target without query) equals `path`.
    void on(const QByteArray &method, const QByteArray &path, FakeReply reply);

    [[nodiscard]] const QList<RawRequest> &requests() const { return m_requests; }
    [[nodiscard]] int requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }

private:
    void onConnection();
    void process(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const RawRequest &request);

    QTcpServer m_server;
    Handler m_handler;
    QMap<QByteArray, FakeReply> m_routes; // "METHOD path"
    QList<RawRequest> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_stalled;
};

} // namespace testsupport
