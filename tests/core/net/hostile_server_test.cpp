// What a hostile or broken server can send, and what the client must make of it.
#include "core/net/http_client.h"
#include "core/net/http_error.h"
#include "features/auth/infrastructure/mappers/user_mapper.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using net::HttpClient;
using net::HttpError;

// Bitwise CRC-32 over the data, reflected, starting from all ones and inverting the result at the
// end; the gzip trailer needs this value.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A gzip member around qCompress's deflate stream.
QByteArray gzip(const QByteArray &data)
{
    // qCompress puts a 4-byte length before the zlib stream, which itself has a 2-byte header and
    // a 4-byte Adler-32 trailer; cutting those away leaves raw deflate data.
    const QByteArray zlib = qCompress(data, 9);
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += deflate;
    const quint32 crc = crc32(data);
    const auto size = static_cast<quint32>(data.size());
    // The gzip trailer holds the CRC and then the uncompressed size, each as 4 little-endian
    // bytes.
    for (int i = 0; i < 4; ++i)
        out += char((crc >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i)
        out += char((size >> (8 * i)) & 0xff);
    return out;
}

// Builds a complete 200 reply whose Content-Length matches the body; each header passed in must
// already end in CRLF.
QByteArray response(const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

// Returns the kind of the HttpError the request throws; if the request returns normally the test
// is marked failed and Kind::status is returned, and other exception types propagate.
HttpError::Kind failureKind(const std::function<void()> &request)
{
    try {
        request();
    } catch (const HttpError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "the request succeeded";
    return HttpError::Kind::status;
}

// Every case, even a well-formed gzip body, must end in a catchAll failure rather than a file, and
// every request must carry Accept-Encoding: identity.
TEST(HostileServer, ABrokenDownloadIsNeverASavedFile)
{
    const QByteArray pdf(1024 * 1024, 'p');
    const QByteArray packed = gzip(pdf);
    const QByteArray chunk(1024, 'c');
    struct Case
    {
        const char *name;
        QByteArray wire;
    };
    // The bomb inflates to 8 MiB of zeros; the chunked case sends one full 0x400-byte chunk, then
    // 100 of a promised 1024 bytes and no final chunk; the last case promises 5000 bytes and sends
    // 1024.
    const Case cases[] = {
        {"gzip bomb",
         response("Content-Type: application/pdf\r\nContent-Encoding: gzip\r\n",
                  gzip(QByteArray(8 * 1024 * 1024, '\0')))},
        {"gzip body",
         response("Content-Type: application/pdf\r\nContent-Encoding: gzip\r\n", packed)},
        {"truncated gzip",
         response("Content-Type: application/pdf\r\nContent-Encoding: gzip\r\n",
                  packed.left(packed.size() / 2))},
        {"chunked, cut short",
         "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nTransfer-Encoding: chunked\r\n\r\n"
         "400\r\n"
             + chunk + "\r\n400\r\n" + chunk.left(100)},
        {"length promised, cut short",
         "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 5000\r\n\r\n"
             + chunk},
    };
    FakePortal portal;
    HttpClient client(portal.baseUrl());
    for (const auto &c : cases) {
        // Capturing c by reference works because each request is awaited within the same loop
        // iteration.
        portal.setHandler([&](const RawRequest &) { return FakeReply::raw(c.wire); });
        EXPECT_EQ(failureKind([&] { await(client.download(u"file"_s)); }),
                  HttpError::Kind::catchAll)
            << c.name;
        EXPECT_EQ(portal.requests().last().header("accept-encoding"), "identity") << c.name;
    }
}

// A temporary file on a disk that is full: it either cannot be created or takes no bytes.
class FullDiskFile : public QTemporaryFile
{
public:
    // With opens false, open fails as if the file could not be created; otherwise it opens but
    // every write fails.
    explicit FullDiskFile(bool opens)
        : m_opens(opens)
    { }
    // Counts writeData calls so the test can check that the client stops at its first failed
    // write.
    int writes = 0;

protected:
    bool open(OpenMode mode) override { return m_opens && QTemporaryFile::open(mode); }
    qint64 writeData(const char *, qint64) override
    {
        ++writes;
        // Returning -1 reports a write error, as a full disk would.
        return -1;
    }

private:
    bool m_opens;
};

// Each case must fail with catchAll and the fixed description; the file must have seen exactly one
// write when it opened and none when it did not.
TEST(HostileServer, ADownloadThatCannotBeSpooledFailsAtOnce)
{
    // A held line promises far more than it sends: only a client that gives up on its own at the
    // first failed write gets an answer before the test's deadline.
    const QByteArray held = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
                            "Content-Length: 104857600\r\n\r\n"
        + QByteArray(64 * 1024, 'p');
    // A short body sent in full, so the failure can only come from the write.
    const QByteArray whole = response("Content-Type: application/pdf\r\n", "%PDF-1.4 small");
    struct Case
    {
        const char *name;
        bool opens;
        FakeReply reply;
    };
    const Case cases[] = {
        {"file cannot be created, line held", false, FakeReply::rawThenHold(held)},
        {"writes fail, line held", true, FakeReply::rawThenHold(held)},
        {"writes fail, whole body sent", true, FakeReply::raw(whole)},
    };
    // Its destructor restores the default file factory at scope exit, even when ASSERT_TRUE
    // returns early, so later tests do not get failing files.
    struct DefaultFilesAfterwards
    {
        ~DefaultFilesAfterwards() { HttpClient::setTemporaryFileFactory({}); }
    } restore;
    FakePortal portal;
    HttpClient client(portal.baseUrl());
    for (const auto &c : cases) {
        portal.setHandler([&](const RawRequest &) { return c.reply; });
        std::shared_ptr<FullDiskFile> file;
        // The factory keeps the file it hands out in file, so its write count can be read after
        // the download ends.
        HttpClient::setTemporaryFileFactory([&] {
            file = std::make_shared<FullDiskFile>(c.opens);
            return file;
        });
        try {
            await(client.download(u"file"_s));
            ADD_FAILURE() << "the download succeeded: " << c.name;
        } catch (const HttpError &e) {
            EXPECT_EQ(e.kind(), HttpError::Kind::catchAll) << c.name;
            EXPECT_EQ(e.description(), u"No se pudo guardar la descarga en un archivo temporal"_s)
                << c.name;
        }
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->writes, c.opens ? 1 : 0) << c.name;
    }
}

// Whole-body reads are capped at HttpClient::maxBodyBytes. A body two bytes over the cap, a gzip
// body that inflates past it and a gzip stream cut short must all fail with catchAll, while a
// small body still decodes.
TEST(HostileServer, AnswersHeldInMemoryHaveACeiling)
{
    FakePortal portal;
    HttpClient client(portal.baseUrl());
    // maxBodyBytes spaces plus the two brackets is valid JSON exactly two bytes over the cap.
    const QByteArray spaces(HttpClient::maxBodyBytes, ' ');
    portal.on("GET", "/oversized", FakeReply::json(200, "[" + spaces + "]"));
    portal.on(
        "GET", "/bomb",
        FakeReply::raw(response("Content-Type: application/json\r\nContent-Encoding: gzip\r\n",
                                gzip("[" + QByteArray(24 * 1024 * 1024, ' ') + "]"))));
    // Twelve bytes keep the 10-byte gzip header and only two bytes of deflate data.
    portal.on(
        "GET", "/truncated",
        FakeReply::raw(response("Content-Type: application/json\r\nContent-Encoding: gzip\r\n",
                                gzip(R"({"detail":"x"})").left(12))));
    for (const auto *path : {"oversized", "bomb", "truncated"})
        EXPECT_EQ(failureKind([&] { await(client.get(QString::fromLatin1(path))); }),
                  HttpError::Kind::catchAll)
            << path;
    portal.on("GET", "/fits", FakeReply::json(200, R"({"ok":true})"));
    EXPECT_TRUE(await(client.get(u"fits"_s)).json[u"ok"_s].toBool());
}

// Tokens containing CR, LF or NUL must be refused before anything is sent, and the user mapper
// must reject a sign-in token with such characters, DEL included.
TEST(HostileServer, NoHeaderCarriesAControlCharacter)
{
    FakePortal portal;
    portal.on("GET", "/x", FakeReply::json(200, "{}"));
    HttpClient client(portal.baseUrl());
    // The _s literal keeps its full length, so the third token holds a real NUL between a and b.
    for (const QString &token : {u"a\r\nX-Evil: 1"_s, u"a\nb"_s, QString(u"a\0b"_s)})
        EXPECT_EQ(failureKind([&] { await(client.get(u"x"_s, HttpClient::bearer(token))); }),
                  HttpError::Kind::catchAll);
    EXPECT_EQ(portal.requestCount(), 0) << "nothing reached the wire";

    // And the sign-in answer that would carry such a token is malformed.
    QJsonObject answer {{u"idUsuario"_s, 1},
                        {u"email"_s, u"a@b.mx"_s},
                        {u"nombre"_s, u"A"_s},
                        {u"fecha_alta"_s, u"2024-01-01"_s},
                        {u"fecha_mod"_s, u"2024-01-01"_s},
                        {u"role"_s, u"user"_s},
                        {u"token"_s, u"t"_s},
                        {u"razon"_s, u"R"_s},
                        {u"rfc"_s, u"X"_s}};
    // A plain token maps through unchanged, so the later throws come from the token value alone.
    EXPECT_EQ(auth::UserMapper::userJsonToEntity(answer).token, u"t"_s);
    for (const QString &token : {u"t\r\nX-Evil: 1"_s, u"t\u0000"_s, u"t\u007f"_s}) {
        answer[u"token"_s] = token;
        EXPECT_THROW((void)auth::UserMapper::userJsonToEntity(answer), net::MappingError);
    }
}

// 307 and 308 keep the method and body, so following them to another origin would resend the
// credentials. The client must fail instead, while a 307 within the same server is still followed.
TEST(HostileServer, AFormIsNeverRedirectedToAnotherServer)
{
    FakePortal portal, other;
    other.on("POST", "/steal", FakeReply::json(200, "{}"));
    other.on("GET", "/landing", FakeReply::json(200, "{}"));
    const QByteArray away = other.baseUrl().resolved(QUrl(u"/steal"_s)).toEncoded();
    portal.on("POST", "/login307", FakeReply::redirect(307, away));
    portal.on("POST", "/login308", FakeReply::redirect(308, away));
    portal.on("POST", "/here", FakeReply::redirect(307, "/ok"));
    portal.on("POST", "/ok", FakeReply::json(200, R"({"ok":true})"));
    HttpClient client(portal.baseUrl());
    const QJsonObject form {{u"username"_s, u"a@b.mx"_s}, {u"password"_s, u"secreto"_s}};
    for (const auto *path : {"login307", "login308"})
        EXPECT_EQ(failureKind([&] { await(client.postJson(QString::fromLatin1(path), form)); }),
                  HttpError::Kind::catchAll)
            << path;
    EXPECT_EQ(other.requestCount(), 0) << "the password never left for the other server";
    EXPECT_TRUE(await(client.postJson(u"here"_s, form)).json[u"ok"_s].toBool())
        << "the same server may still redirect a form";
}

} // namespace
