/*
 * Exercises net::HttpClient against a local FakePortal: URL joining and per-segment encoding,
 * decoding by content type, bearer handling, multipart forms, redirects and streamed downloads. It
 * also covers how net::translateServerError maps failures to messages and how strict the net::json
 * readers are. Most tests are tables in which each row sets the portal's reply, makes one call and
 * checks either the result or the HttpError kind.
 */
#include "core/net/error_translation.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using net::HttpClient;
using net::HttpError;

// Passed to translateServerError as its template argument; its detail shows which message was
// chosen.
struct TestCustomError
{
    explicit TestCustomError(QString d)
        : detail(std::move(d))
    { }
    QString detail;
};

// Listens on a free local port, reads the port number and closes, giving a URL where connections
// are normally refused unless another process takes the port first.
QUrl refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(port));
}

TEST(HttpClient, JoinsPathsWithExactlyOneSlash)
{
    struct Case
    {
        QString base, path, expected;
    };
    const Case cases[] = {
        {u"http://h:1/"_s, u"/users/update_portal"_s, u"http://h:1/users/update_portal"_s},
        {u"http://h:1/"_s, u"velmoranes/get_fichas/"_s, u"http://h:1/velmoranes/get_fichas/"_s},
        {u"http://h:1/api/"_s, u"/login/velmoranes"_s, u"http://h:1/api/login/velmoranes"_s},
        {u"http://h:1/api"_s, u"a//b"_s, u"http://h:1/api/a/b"_s},
        {u"https://h/"_s, u"velmoranes/get_flyers?limit=10&offset=20"_s,
         u"https://h/velmoranes/get_flyers?limit=10&offset=20"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpClient::join(QUrl(c.base), c.path).toString(QUrl::FullyEncoded), c.expected);
}

// segment percent-encodes slash, ?, #, %, space, backslash and non-ASCII characters, so an
// inserted value cannot add path levels or start a query or fragment; the recorded target shows
// the exact bytes sent.
TEST(HttpClient, InsertedValuesStayInsideOneSegmentOnTheWire)
{
    FakePortal portal;
    HttpClient client(portal.baseUrl());
    struct Case
    {
        QString value;
        QByteArray target;
    };
    const Case cases[] = {
        {u"a/b"_s, "/x/a%2Fb"},
        {u"what?"_s, "/x/what%3F"},
        {u"#1"_s, "/x/%231"},
        {u"100%"_s, "/x/100%25"},
        {u"FT 100.pdf"_s, "/x/FT%20100.pdf"},
        {u"../etc"_s, "/x/..%2Fetc"},
        {u"..\\x"_s, "/x/..%5Cx"},
        {u"ñandú"_s, "/x/%C3%B1and%C3%BA"},
    };
    for (const auto &c : cases) {
        portal.clearRequests();
        // The portal has no route for these paths, so each call throws HttpError, yet the request
        // still arrives and is recorded.
        EXPECT_THROW(await(client.get(u"x/"_s + HttpClient::segment(c.value))), HttpError);
        ASSERT_EQ(portal.requestCount(), 1);
        EXPECT_EQ(portal.requests().first().target, c.target) << c.value.toStdString();
    }
    // Values made only of dots are refused with InvalidPathValue rather than encoded, since . and
    // .. would move through the path once joined.
    for (const auto &dots : {u"."_s, u".."_s, u"..."_s})
        EXPECT_THROW((void)HttpClient::segment(dots), net::InvalidPathValue);
}

// JSON and problem+json bodies are parsed, an empty JSON body gives an undefined value, other
// types stay text, and JSON that fails to parse is a catchAll error. The Authorization header is
// sent only on calls that pass HttpClient::bearer.
TEST(HttpClient, DecodesByContentTypeAndSendsTheBearerOnlyWhenAsked)
{
    FakePortal portal;
    portal.on("GET", "/json", FakeReply::json(200, R"([{"a":1}])"));
    portal.on("GET", "/string", FakeReply::json(200, R"("hola")"));
    portal.on("GET", "/empty", FakeReply::json(200, ""));
    // The body ends in a byte that is not valid UTF-8, so only its valid prefix is checked.
    portal.on("GET", "/text", FakeReply::text(200, "caf\xc3\xa9 \xff"));
    portal.on("GET", "/broken", FakeReply::json(200, "{nope"));
    portal.on("GET", "/problem",
              FakeReply {FakeReply::Mode::answer,
                         200,
                         {{"Content-Type", "application/problem+json"}},
                         R"({"x":true})",
                         0});
    HttpClient client(portal.baseUrl());

    const auto json = await(client.get(u"json"_s, HttpClient::bearer(u"tok"_s)));
    EXPECT_TRUE(json.json.isArray());
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok");
    EXPECT_EQ(await(client.get(u"string"_s)).json.toString(), u"hola"_s);
    EXPECT_TRUE(portal.requests().last().header("authorization").isNull());
    EXPECT_TRUE(await(client.get(u"empty"_s)).json.isUndefined());
    const auto text = await(client.get(u"text"_s));
    EXPECT_FALSE(text.isJson);
    EXPECT_TRUE(text.text().startsWith(u"café "_s));
    EXPECT_TRUE(await(client.get(u"problem"_s)).json.isObject());
    try {
        await(client.get(u"broken"_s));
        FAIL() << "expected a failure";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::catchAll);
    }
}

// Text fields must reach the server byte for byte and in order: leading and trailing spaces are
// kept and ñ is sent as UTF-8.
TEST(HttpClient, MultipartTextFieldsTravelExactlyAsTyped)
{
    FakePortal portal;
    portal.on("POST", "/login/velmoranes", FakeReply::json(200, "{}"));
    HttpClient client(portal.baseUrl());
    await(client.postMultipart(u"/login/velmoranes"_s,
                               {net::FormField::text(u"username"_s, u" ana@x.mx "_s),
                                net::FormField::text(u"password"_s, u"a b ñ"_s)}));
    const auto &r = portal.requests().last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.header("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(r.formFieldNames(), (QList<QByteArray> {"username", "password"}));
    EXPECT_EQ(r.formField("username"), " ana@x.mx ");
    EXPECT_EQ(r.formField("password"), "a b \xc3\xb1");
}

// A string detail becomes the message, and a 401 with {} or a null detail gets the 401 default. A
// 400 is translated only when a 400 default is supplied. Undecodable, dropped or garbled replies
// give the connection message. Everything else, including detail lists, arrays, bodies with no
// content and text that merely looks like JSON, is a PlainFailure.
TEST(ServerErrorTranslation, EveryCase)
{
    FakePortal portal;
    struct Case
    {
        const char *name;
        FakeReply reply;
        bool handles400;
        std::optional<QString> expectedMessage; // none: a plain failure
    };
    const QString default401 = u"Credenciales Incorrectas"_s;
    const QString default400 = u"Bad Request contacta al administrador"_s;
    const Case cases[] = {
        {"401 with detail text", FakeReply::json(401, R"({"detail":"Usuario bloqueado"})"), false,
         u"Usuario bloqueado"_s},
        {"401 with {}", FakeReply::json(401, "{}"), false, default401},
        {"401 with null detail", FakeReply::json(401, R"({"detail":null})"), false, default401},
        {"401 with no body", FakeReply::json(401, ""), false, std::nullopt},
        {"401 with plain text", FakeReply::text(401, "no"), false, std::nullopt},
        {"401 with text that looks like JSON", FakeReply::text(401, R"({"detail":"x"})"), false,
         std::nullopt},
        {"401 with JSON that does not decode", FakeReply::json(401, "{bad"), false,
         net::connectionMessage()},
        {"401 with a JSON array", FakeReply::json(401, R"(["x"])"), false, std::nullopt},
        {"401 with detail list", FakeReply::json(401, R"({"detail":["a"]})"), false, std::nullopt},
        {"400 not handled", FakeReply::json(400, R"({"detail":"x"})"), false, std::nullopt},
        {"400 handled, detail", FakeReply::json(400, R"({"detail":"Nombre repetido"})"), true,
         u"Nombre repetido"_s},
        {"400 handled, {}", FakeReply::json(400, "{}"), true, default400},
        {"400 handled, detail list", FakeReply::json(400, R"({"detail":[{"msg":"x"}]})"), true,
         std::nullopt},
        {"500", FakeReply::json(500, R"({"detail":"boom"})"), true, std::nullopt},
        {"404", FakeReply::json(404, "{}"), true, std::nullopt},
        {"dropped after headers", FakeReply::dropAfterHeaders(), false, net::connectionMessage()},
        {"closed without answer", FakeReply::close(), false, net::connectionMessage()},
        {"garbage", FakeReply::garbage(), false, net::connectionMessage()},
        {"2xx that is not JSON", FakeReply::json(200, "{bad"), false, net::connectionMessage()},
    };
    HttpClient client(portal.baseUrl());
    for (const auto &c : cases) {
        portal.setHandler([&](const RawRequest &) { return c.reply; });
        // handles400 decides whether a 400 default is supplied; without one, 400 replies stay
        // plain failures.
        const net::TranslationMessages messages {
            default401, c.handles400 ? std::optional(default400) : std::nullopt};
        try {
            // The inner catch hands whatever the call threw to translateServerError, which the
            // outer catches expect to rethrow as TestCustomError or PlainFailure.
            try {
                await(client.get(u"op"_s));
                FAIL() << c.name << ": expected a failure";
            } catch (...) {
                net::translateServerError<TestCustomError>(std::current_exception(), messages);
            }
        } catch (const TestCustomError &e) {
            EXPECT_EQ(std::optional(e.detail), c.expectedMessage) << c.name;
        } catch (const net::PlainFailure &) {
            EXPECT_EQ(c.expectedMessage, std::nullopt) << c.name;
        }
    }

    // The refused connection is checked on its own: the inner catch confirms Kind::connect and
    // rethrows, so the outer catch can translate the same exception.
    HttpClient unreachable(refusedUrl());
    try {
        try {
            await(unreachable.get(u"op"_s));
        } catch (const HttpError &e) {
            EXPECT_EQ(e.kind(), HttpError::Kind::connect);
            throw;
        }
    } catch (...) {
        EXPECT_THROW(net::translateServerError<TestCustomError>(std::current_exception(),
                                                                {default401, default400}),
                     net::PlainFailure)
            << "a refused connection is a plain failure";
    }
}

// A redirect loop stops after maxRedirects follows, so the portal sees maxRedirects + 1 requests
// before the catchAll error. A same-origin redirect keeps the Authorization header, and one to
// another origin drops it.
TEST(HttpClient, RedirectsAreBoundedNeverDowngradeAndDropTheTokenOffOrigin)
{
    FakePortal portal, other;
    other.on("GET", "/landing", FakeReply::json(200, "{}"));
    portal.on("GET", "/loop", FakeReply::redirect(302, "/loop"));
    portal.on("GET", "/same", FakeReply::redirect(307, "/here"));
    portal.on("GET", "/here", FakeReply::json(200, "{}"));
    portal.on("GET", "/away",
              FakeReply::redirect(302, other.baseUrl().resolved(QUrl(u"/landing"_s)).toEncoded()));
    HttpClient client(portal.baseUrl());

    try {
        await(client.get(u"loop"_s));
        FAIL() << "a redirect loop must fail";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::catchAll);
    }
    EXPECT_EQ(portal.requestCount(), HttpClient::maxRedirects + 1);

    await(client.get(u"same"_s, HttpClient::bearer(u"secret"_s)));
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer secret");

    await(client.get(u"away"_s, HttpClient::bearer(u"secret"_s)));
    ASSERT_EQ(other.requestCount(), 1);
    EXPECT_TRUE(other.requests().first().header("authorization").isNull());
}

// A 300 KiB body is spooled into the result's file with its size and contents intact. A reply cut
// after its headers is a catchAll error, and a 404 is a status error carrying the code.
TEST(HttpClient, DownloadsStreamIntoATemporaryFileAndRefuseShortBodies)
{
    FakePortal portal;
    const QByteArray payload(300 * 1024, 'x');
    portal.on("GET", "/file", FakeReply::bytes(payload, "application/pdf"));
    portal.on("GET", "/short", FakeReply::dropAfterHeaders());
    portal.on("GET", "/missing", FakeReply::json(404, R"({"detail":"no"})"));
    HttpClient client(portal.baseUrl());

    const auto file = await(client.download(u"file"_s));
    EXPECT_EQ(file.size, payload.size());
    EXPECT_EQ(file.file->readAll(), payload);

    try {
        await(client.download(u"short"_s));
        FAIL();
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::catchAll);
    }
    try {
        await(client.download(u"missing"_s));
        FAIL();
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::status);
        EXPECT_EQ(e.status(), 404);
    }
}

TEST(JsonRead, IntegersFractionsAndTextAreStrict)
{
    const auto obj = [](const char *text) {
        return QJsonDocument::fromJson(net::json::markFractionalNumbers(QByteArray(text))).object();
    };
    EXPECT_EQ(net::json::integer(obj(R"({"n":17})"), u"n"_s), 17);
    EXPECT_THROW((void)net::json::integer(obj(R"({"n":"17"})"), u"n"_s), net::MappingError);
    EXPECT_THROW((void)net::json::integer(obj(R"({"n":17.0})"), u"n"_s), net::MappingError);
    EXPECT_DOUBLE_EQ(net::json::fractional(obj(R"({"t":250.0})"), u"t"_s), 250.0);
    EXPECT_DOUBLE_EQ(net::json::fractional(obj(R"({"t":2.5e2})"), u"t"_s), 250.0);
    EXPECT_THROW((void)net::json::fractional(obj(R"({"t":250})"), u"t"_s), net::MappingError);
    EXPECT_THROW((void)net::json::string(obj(R"({"s":null})"), u"s"_s), net::MappingError);
    EXPECT_THROW((void)net::json::string(obj(R"({})"), u"s"_s), net::MappingError);
    // QString equality treats empty and null alike, so this only shows that an empty string is
    // accepted.
    EXPECT_EQ(net::json::string(obj(R"({"s":""})"), u"s"_s), QString());
    EXPECT_EQ(net::json::string(obj(R"({"s":"1.5 \" 2e3"})"), u"s"_s), u"1.5 \" 2e3"_s)
        << "numbers inside strings stay as they are";
    EXPECT_THROW((void)net::json::string(obj(R"({"s":1.5})"), u"s"_s), net::MappingError);
    EXPECT_DOUBLE_EQ(net::json::fractional(obj(R"({"t":-1234.50})"), u"t"_s), -1234.5);
}

} // namespace
