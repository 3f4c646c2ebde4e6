/*
 * Tests the archive uploads, flyer listing and flyer deletion against a fake portal. Native file
 * dialogs are replaced by `FakeDialogs`, whose queued answers are the paths a user would pick.
 * Repository tests check what goes over the wire: method, target, bearer header, and the multipart
 * body parsed back by `wireParts`. Notifier tests check the messages and flyer lists the state
 * holders derive from those outcomes. `CargaTest` installs the fake dialogs and writes archives
 * into a temporary folder, and `CargaNotifierTest` additionally stores a token for the holders to
 * read.
 */
#include "core/net/http_client.h"
#include "features/auth/infrastructure/errors/auth_errors.h"
#include "features/carga/infrastructure/datasources/carga_datasource_impl.h"
#include "features/carga/infrastructure/repositories/carga_repository_impl.h"
#include "features/carga/presentation/providers/carga_fly_provider.h"
#include "features/carga/presentation/providers/carga_img_provider.h"
#include "features/carga/presentation/providers/carga_provider.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using carga::CargaDatasourceImpl;
using carga::CargaRepositoryImpl;
using carga::Flyer;

// One part of a multipart/form-data body as it travelled.
struct WirePart
{
    QList<QByteArray> headers;
    QByteArray content;
};

// Parses a multipart/form-data body back into parts. It takes the boundary from the content-type,
// strips surrounding quotes, then walks from each `--boundary\r\n` to the next `\r\n--boundary`,
// splitting headers from content at the first blank line. Example: with boundary `abc`, the body
// `--abc\r\nH: v\r\n\r\nDATA\r\n--abc--` yields one part with headers `["H: v"]` and content
// `"DATA"`. The closing `--abc--` fails the CRLF test and ends the loop. A non-multipart request
// yields no parts.
QList<WirePart> wireParts(const RawRequest &r)
{
    QList<WirePart> parts;
    const QByteArray type = r.header("content-type");
    const int at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return parts;
    // 9 is the length of `boundary=`.
    QByteArray boundary = type.mid(at + 9);
    // A quoted boundary loses its first and last characters, the two quotes.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    // A delimiter counts as opening a part only when CRLF follows it; the closing delimiter is
    // followed by `--` instead.
    while (pos >= 0 && r.body.mid(pos + delimiter.size(), 2) == "\r\n") {
        const qsizetype start = pos + delimiter.size() + 2;
        // The content ends before the CRLF that precedes the next delimiter, so that CRLF is not
        // counted as part of the file bytes.
        const qsizetype next = r.body.indexOf(QByteArray("\r\n" + delimiter), start);
        if (next < 0)
            break;
        const QByteArray part = r.body.mid(start, next - start);
        const qsizetype split = part.indexOf("\r\n\r\n");
        // Headers are split on `\n` and trimmed below to drop the `\r`. The 4 skips the `\r\n\r\n`
        // separator.
        parts.append({part.left(split).split('\n'), part.mid(split + 4)});
        for (auto &h : parts.last().headers)
            h = h.trimmed();
        // Adding 2 moves past the CRLF and lands on the next delimiter itself, where the loop
        // condition decides whether another part follows.
        pos = next + 2;
    }
    return parts;
}

// `portal` is declared before `repository` because the repository's client is built from the
// portal's base URL.
class CargaTest : public ::testing::Test
{
protected:
    FakePortal portal;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    CargaRepositoryImpl repository {
        std::make_shared<CargaDatasourceImpl>(std::make_shared<net::HttpClient>(portal.baseUrl()))};
    QTemporaryDir folder;

    // Installs the fakes globally, so every file choice made by the repository is answered from
    // `dialogs->answers`.
    void SetUp() override { dialogs::setNativeDialogs(dialogs); }

    // The `QFile` closes when it leaves scope, so the bytes are flushed before the path is used. A
    // failed open is recorded but does not stop the test.
    QString archive(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

// Only `/` counts as a separator. A path with only backslashes comes back unchanged, and a bare
// name stays as it is.
TEST(UploadFileName, AfterTheLastSlashOrWhole)
{
    struct Case
    {
        QString path;
        QString name;
    };
    const Case cases[] = {
        {u"/datos/cargas/fichas-2024.zip"_s, u"fichas-2024.zip"_s},
        {u"C:\\datos\\cargas\\fichas-2024.zip"_s, u"C:\\datos\\cargas\\fichas-2024.zip"_s},
        {u"C:/Users/ana/Mis archivos/catálogo.zip"_s, u"catálogo.zip"_s},
        {u"fichas.zip"_s, u"fichas.zip"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(carga::uploadFileName(c.path), c.name) << c.path.toStdString();
}

// Each of the three upload calls must send a POST to its own target with one part, named `files`,
// that carries the chosen file's bare name and every byte of the file. The file is large and
// includes a delimiter-like line, so a truncated, re-encoded or split body would show up as a
// content mismatch.
TEST_F(CargaTest, EachUploadSendsOnePartStreamedFromTheChosenFile)
{
    QByteArray bytes;
    // 7 is coprime with 256, so `i * 7` cycles through all 256 byte values, including CR, LF and
    // zero.
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 7));
    // This line looks like a multipart delimiter. Any parser that used that text as the boundary
    // would cut the content here.
    bytes.append("\r\n--not-a-boundary\r\n");
    const QString path = archive(u"fichas-2024.zip"_s, bytes);
    portal.setHandler([](const RawRequest &) { return FakeReply::json(200, "{}"); });

    struct Case
    {
        const char *what;
        std::function<QCoro::Task<bool>()> upload;
        QByteArray target;
    };
    const Case cases[] = {
        {"fichas", [&] { return repository.cargaFichas(u"tk"_s); }, "/velmoranes/upload-zip"},
        {"imagenes", [&] { return repository.cargaImagenes(u"tk"_s); },
         "/velmoranes/upload-images-zip"},
        {"flyers", [&] { return repository.cargaFlyers(u"tk"_s); },
         "/velmoranes/upload-flyers-zip"},
    };
    for (const auto &c : cases) {
        // One queued answer per upload, reset each case, so every call picks the same file.
        dialogs->answers = {path};
        EXPECT_TRUE(await(c.upload())) << c.what;
        // The dialog must be asked to filter to zip files only.
        EXPECT_EQ(dialogs->lastExtensions, QStringList {u"zip"_s});
        const RawRequest &r = portal.requests().last();
        EXPECT_EQ(r.method, "POST") << c.what;
        EXPECT_EQ(r.target, c.target) << c.what;
        EXPECT_EQ(r.header("authorization"), "Bearer tk");
        EXPECT_TRUE(r.header("content-type").startsWith("multipart/form-data; boundary="));
        const auto parts = wireParts(r);
        ASSERT_EQ(parts.size(), 1) << c.what;
        // The parsed part must carry `Content-Disposition` with field name `files` and the chosen
        // file's bare name.
        EXPECT_TRUE(parts[0].headers.contains(
            "Content-Disposition: form-data; name=\"files\"; filename=\"fichas-2024.zip\""))
            << parts[0].headers.join('|').toStdString();
        EXPECT_TRUE(parts[0].headers.contains("Content-Type: application/octet-stream"));
        EXPECT_EQ(parts[0].content, bytes) << c.what;
    }
}

// A quote becomes `%22` and a newline `%0A` in the filename parameter, so a name cannot close the
// quoted value or start a new header line.
TEST_F(CargaTest, FileNamesCannotBreakThePartHeader)
{
    portal.setHandler([](const RawRequest &) { return FakeReply::json(200, "{}"); });
    dialogs->answers = {archive(u"a\"b\nX-Injected: 1.zip"_s, "zip")};
    ASSERT_TRUE(await(repository.cargaFichas(u"tk"_s)));
    const auto parts = wireParts(portal.requests().last());
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].headers.contains(
        "Content-Disposition: form-data; name=\"files\"; filename=\"a%22b%0AX-Injected: 1.zip\""))
        << parts[0].headers.join('|').toStdString();
    // Only `Content-Disposition` and `Content-Type` are present. An injected line would make three
    // headers.
    EXPECT_EQ(parts[0].headers.size(), 2);

    // A path with only "\\" separators (relative here, so the file exists) goes whole.
    const QString previous = QDir::currentPath();
    // The backslashed name is relative, so the working directory is switched to the temporary
    // folder for it to resolve. It is restored before the assertion, so a failure cannot leave the
    // directory changed.
    QDir::setCurrent(folder.path());
    const QString backslashed = u"C:\\datos\\cargas\\fichas-2024.zip"_s;
    archive(backslashed, "zip");
    dialogs->answers = {backslashed};
    const bool sent = await(repository.cargaFichas(u"tk"_s));
    QDir::setCurrent(previous);
    ASSERT_TRUE(sent);
    // `value(0)` yields an empty part when nothing parsed, so a missing part fails the check
    // instead of indexing out of range.
    EXPECT_TRUE(wireParts(portal.requests().last())
                    .value(0)
                    .headers.contains("Content-Disposition: form-data; name=\"files\"; "
                                      "filename=\"C:\\datos\\cargas\\fichas-2024.zip\""));
}

// Only a 200 returns true. A 201, a 204 without a body and a cancelled dialog return false. Error
// statuses throw `HttpError` of kind `status`, a refused connection kind `connect`, and a reply
// dropped after the headers kind `catchAll`. A file that cannot be read throws `LocalFileError`,
// and neither it nor a cancelled dialog may reach the server.
TEST_F(CargaTest, UploadOutcomes)
{
    const QString path = archive(u"a.zip"_s, "PK");
    struct Case
    {
        const char *what;
        // `nullopt` stands for a dialog the user cancelled.
        std::optional<QString> chosen;
        std::optional<FakeReply> reply;
        bool refused = false;
        // Expected: a result, or the kind of failure.
        std::optional<bool> result;
        std::optional<net::HttpError::Kind> kind;
        bool fileError = false;
    };
    const Case cases[] = {
        {"200", path, FakeReply::json(200, "{}"), false, true},
        {"201", path, FakeReply::json(201, "{}"), false, false},
        {"204 without body", path, FakeReply::text(204, ""), false, false},
        {"cancelled dialog", std::nullopt, FakeReply::json(200, "{}"), false, false},
        {"400",
         path,
         FakeReply::json(400, R"({"detail":"x"})"),
         false,
         {},
         net::HttpError::Kind::status},
        {"401 with detail",
         path,
         FakeReply::json(401, R"({"detail":"Sesion vencida"})"),
         false,
         {},
         net::HttpError::Kind::status},
        {"500", path, FakeReply::json(500, "{}"), false, {}, net::HttpError::Kind::status},
        {"refused", path, std::nullopt, true, {}, net::HttpError::Kind::connect},
        {"dropped",
         path,
         FakeReply::dropAfterHeaders(200),
         false,
         {},
         net::HttpError::Kind::catchAll},
        {"unreadable file",
         folder.filePath(u"missing.zip"_s),
         FakeReply::json(200, "{}"),
         false,
         {},
         {},
         true},
    };
    for (const auto &c : cases) {
        // Clearing the recorded requests lets `requestCount` below count only this case.
        portal.clearRequests();
        // With no reply the previous handler remains, but that case targets port 1, so the portal
        // is not contacted.
        if (c.reply)
            portal.setHandler([reply = *c.reply](const RawRequest &) { return reply; });
        dialogs->answers = {c.chosen};
        // A fresh repository per case lets the refused case point at an address with no listener.
        CargaRepositoryImpl target(
            std::make_shared<CargaDatasourceImpl>(std::make_shared<net::HttpClient>(
                c.refused ? QUrl(u"http://127.0.0.1:1/"_s) : portal.baseUrl())));
        if (c.result) {
            EXPECT_EQ(await(target.cargaFichas(u"tk"_s)), *c.result) << c.what;
        } else if (c.kind) {
            // `try`/`catch` is used instead of `EXPECT_THROW` so the error's kind can be
            // inspected.
            try {
                await(target.cargaFichas(u"tk"_s));
                ADD_FAILURE() << c.what << ": no failure";
            } catch (const net::HttpError &e) {
                EXPECT_EQ(e.kind(), *c.kind) << c.what;
            }
        } else {
            EXPECT_THROW(await(target.cargaFichas(u"tk"_s)), net::LocalFileError) << c.what;
        }
        if (!c.chosen || c.fileError) {
            EXPECT_EQ(portal.requestCount(), 0) << c.what << ": nothing may be sent";
        }
    }
}

// A 307 pointing at another server makes the upload throw, and that server receives nothing. A 307
// to another path on the same server is followed, with the multipart body sent again.
TEST_F(CargaTest, AnUploadIsNeverRedirectedToAnotherServer)
{
    FakePortal other;
    other.setHandler([](const RawRequest &) { return FakeReply::json(200, "{}"); });
    portal.setHandler([&](const RawRequest &) {
        return FakeReply::redirect(307, other.baseUrl().toEncoded() + "velmoranes/upload-zip");
    });
    dialogs->answers = {archive(u"a.zip"_s, "PK")};
    EXPECT_THROW(await(repository.cargaFichas(u"tk"_s)), net::HttpError);
    EXPECT_EQ(other.requestCount(), 0);

    // The same server may move it, with the body sent again.
    int hops = 0;
    portal.setHandler([&](const RawRequest &r) {
        // Only the first request to the original target is redirected. The follow-up to the new
        // path gets a 200 instead of another redirect.
        if (r.target == "/velmoranes/upload-zip" && hops++ == 0)
            return FakeReply::redirect(307, "/velmoranes/upload-zip-v2");
        return FakeReply::json(200, "{}");
    });
    dialogs->answers = {archive(u"b.zip"_s, "PKPK")};
    EXPECT_TRUE(await(repository.cargaFichas(u"tk"_s)));
    EXPECT_EQ(portal.requests().last().target, "/velmoranes/upload-zip-v2");
    // The content must equal the second archive, so the redirected request carries the full body
    // again.
    EXPECT_EQ(wireParts(portal.requests().last()).value(0).content, "PKPK");
}

// Flyers come back in server order, and unknown keys are ignored. A non-200 status, any entry
// lacking `preview`, a null `nombre`, an object instead of an array, text that is not JSON, or a
// dropped body gives an empty list. In the case with one entry missing `preview`, the valid
// `A.pdf` is discarded too.
TEST_F(CargaTest, FlyerListConversion)
{
    struct Case
    {
        const char *what;
        FakeReply reply;
        QList<Flyer> expected;
    };
    const Case cases[] = {
        {"two flyers in order",
         FakeReply::json(
             200,
             R"([{"nombre":"B.pdf","preview":"b.png","x":1},{"nombre":"A.pdf","preview":"a.png"}])"),
         {{u"B.pdf"_s, u"b.png"_s}, {u"A.pdf"_s, u"a.png"_s}}},
        {"empty array", FakeReply::json(200, "[]"), {}},
        {"status 500", FakeReply::json(500, R"([{"nombre":"A.pdf","preview":"a.png"}])"), {}},
        {"one without preview",
         FakeReply::json(200, R"([{"nombre":"A.pdf","preview":"a.png"},{"nombre":"B.pdf"}])"),
         {}},
        {"null nombre", FakeReply::json(200, R"([{"nombre":null,"preview":"a.png"}])"), {}},
        {"not an array", FakeReply::json(200, R"({"nombre":"A.pdf","preview":"a.png"})"), {}},
        {"not JSON", FakeReply::text(200, "A.pdf"), {}},
        {"dropped", FakeReply::dropAfterHeaders(200), {}},
    };
    for (const auto &c : cases) {
        // The reply is captured by value, so the handler keeps its own copy after the loop
        // variable changes.
        portal.setHandler([reply = c.reply](const RawRequest &) { return reply; });
        EXPECT_EQ(await(repository.getFlyers(u"tk"_s)), c.expected) << c.what;
        EXPECT_EQ(portal.requests().last().target, "/velmoranes/get_flyers");
        EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tk");
    }
}

// The flyer name is sent as a single percent-encoded path segment. `/`, `?`, `=`, `#`, space and
// `%` are escaped, so `mayo 50%.pdf` becomes `mayo%2050%25.pdf` and `../x` cannot climb a level.
TEST_F(CargaTest, DeleteSendsTheNameAsOneSegment)
{
    portal.setHandler([](const RawRequest &) { return FakeReply::json(200, "{}"); });
    struct Case
    {
        QString nombre;
        QByteArray target;
    };
    const Case cases[] = {
        {u"FLY-01.pdf"_s, "/velmoranes/delete/FLY-01.pdf"},
        {u"a/b.pdf"_s, "/velmoranes/delete/a%2Fb.pdf"},
        {u"promo?x=1.pdf"_s, "/velmoranes/delete/promo%3Fx%3D1.pdf"},
        {u"promo#2.pdf"_s, "/velmoranes/delete/promo%232.pdf"},
        {u"mayo 50%.pdf"_s, "/velmoranes/delete/mayo%2050%25.pdf"},
        {u"../x"_s, "/velmoranes/delete/..%2Fx"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(await(repository.deleteFlyer(u"tk"_s, c.nombre))) << c.nombre.toStdString();
        EXPECT_EQ(portal.requests().last().method, "DELETE");
        EXPECT_EQ(portal.requests().last().target, c.target) << c.nombre.toStdString();
        EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tk");
    }
}

// Deletion failures surface as `CustomError` for a 401 or 400 with a JSON object, carrying the
// server's string detail or else a fixed text, and for a dropped reply. A 401 with an empty body,
// a detail that is a list, a 404, a 500 and a refused connection give `PlainFailure` instead.
TEST_F(CargaTest, DeleteFailuresAreTranslated)
{
    struct Case
    {
        const char *what;
        std::optional<FakeReply> reply; // none: the server refuses the connection
        std::optional<QString> message; // none: a plain failure
    };
    const Case cases[] = {
        {"401 with detail", FakeReply::json(401, R"({"detail":"Sesion vencida"})"),
         u"Sesion vencida"_s},
        {"401 without detail", FakeReply::json(401, "{}"),
         u"No estas autenticado reincia sesion"_s},
        {"401 detail null", FakeReply::json(401, R"({"detail":null})"),
         u"No estas autenticado reincia sesion"_s},
        {"401 without body", FakeReply::text(401, ""), std::nullopt},
        {"400 with detail", FakeReply::json(400, R"({"detail":"Nombre invalido"})"),
         u"Nombre invalido"_s},
        {"400 without detail", FakeReply::json(400, "{}"),
         u"Bad Request contacta al administrador"_s},
        {"400 detail is a list", FakeReply::json(400, R"({"detail":["x"]})"), std::nullopt},
        {"404", FakeReply::json(404, R"({"detail":"Not Found"})"), std::nullopt},
        {"500", FakeReply::json(500, "{}"), std::nullopt},
        {"dropped", FakeReply::dropAfterHeaders(200), u"Revisa tu conexion a la red"_s},
        {"refused", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        if (c.reply)
            portal.setHandler([reply = *c.reply](const RawRequest &) { return reply; });
        CargaRepositoryImpl target(
            std::make_shared<CargaDatasourceImpl>(std::make_shared<net::HttpClient>(
                c.reply ? portal.baseUrl() : QUrl(u"http://127.0.0.1:1/"_s))));
        try {
            await(target.deleteFlyer(u"tk"_s, u"FLY-01.pdf"_s));
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const auth::CustomError &e) {
            // Wrapping the detail in an optional lets it compare against the expectation. An
            // expected `nullopt` fails here if a `CustomError` arrives.
            EXPECT_EQ(std::optional(e.detail), c.message) << c.what;
        } catch (const net::PlainFailure &) {
            // Reaching this handler when a message was expected fails the case.
            EXPECT_EQ(c.message, std::nullopt) << c.what;
        }
    }
}

// The state holders over the real repository and the fake portal.
class CargaNotifierTest : public CargaTest
{
protected:
    // Declared in the derived fixture, so it exists before `SetUp` writes the token into the
    // store.
    IsolatedPreferences prefs;

    // Builds any state holder type from a fresh repository chain on the portal plus a storage
    // service; all three holder types tested here take these two arguments.
    template<class N> std::shared_ptr<N> make()
    {
        return std::make_shared<N>(
            std::make_shared<CargaRepositoryImpl>(std::make_shared<CargaDatasourceImpl>(
                std::make_shared<net::HttpClient>(portal.baseUrl()))),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    }
    void SetUp() override
    {
        CargaTest::SetUp();
        // Holders read this token for each request, which is why later checks expect `Bearer tok`.
        await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"tok"_s));
    }
};

// The fichas and imagenes holders turn the same upload outcomes into the same messages. A 200
// gives the success text, while a cancel and a 201 give the nothing-uploaded text. Server,
// connection and file failures get a prefixed description. Each call emits exactly one state, even
// when the outcome repeats.
TEST_F(CargaNotifierTest, ArchiveUploadMessages)
{
    const QString path = archive(u"a.zip"_s, "PK");
    struct Case
    {
        const char *what;
        std::optional<QString> chosen;
        FakeReply reply;
        QString error;
        QString success;
    };
    const Case cases[] = {
        {"accepted", path, FakeReply::json(200, "{}"), u""_s, u"Archivos Cargados"_s},
        {"accepted again", path, FakeReply::json(200, "{}"), u""_s, u"Archivos Cargados"_s},
        {"cancelled", std::nullopt, FakeReply::json(200, "{}"), u"No se cargo ningun archivo"_s,
         u""_s},
        {"201", path, FakeReply::json(201, "{}"), u"No se cargo ningun archivo"_s, u""_s},
        {"500", path, FakeReply::json(500, R"({"detail":"boom"})"),
         u"Error al subir archivos: el servidor respondió 500"_s, u""_s},
        {"dropped", path, FakeReply::dropAfterHeaders(200),
         u"Error al subir archivos: se interrumpió la comunicación con el servidor"_s, u""_s},
        {"unreadable", folder.filePath(u"gone.zip"_s), FakeReply::json(200, "{}"),
         u"Error al subir archivos: no se pudo leer el archivo"_s, u""_s},
    };
    auto fichasHolder = make<carga::fichas::CargaNotifier>();
    auto imagenesHolder = make<carga::imagenes::CargaNotifier>();
    int fichasSeen = 0;
    auto sub = fichasHolder->listen([&](const carga::fichas::CargaState &) { ++fichasSeen; });
    for (const auto &c : cases) {
        portal.setHandler([reply = c.reply](const RawRequest &) { return reply; });
        // Two answers are queued because each holder's `carga` consumes one.
        dialogs->answers = {c.chosen, c.chosen};
        const int before = fichasSeen;
        await(fichasHolder->carga());
        // The accepted-again case ends in a state equal to the previous one, yet it still counts
        // as one new emission.
        EXPECT_EQ(fichasSeen, before + 1) << c.what << ": one new record per upload";
        EXPECT_EQ(fichasHolder->state().errorMessage, c.error) << c.what;
        EXPECT_EQ(fichasHolder->state().successMessage, c.success) << c.what;
        await(imagenesHolder->carga());
        EXPECT_EQ(imagenesHolder->state().errorMessage, c.error) << c.what;
        EXPECT_EQ(imagenesHolder->state().successMessage, c.success) << c.what;
    }
    // Every request from either holder, including file-less ones, must carry the stored token.
    for (const auto &r : portal.requests())
        EXPECT_EQ(r.header("authorization"), "Bearer tok");

    // No server at all: the description is ours, not the library's.
    const QUrl nowhere(u"http://127.0.0.1:1/"_s);
    // No listener on port 1: the connection failure must map to the fixed connect message rather
    // than the client library's own text.
    auto offline = std::make_shared<carga::fichas::CargaNotifier>(
        std::make_shared<CargaRepositoryImpl>(
            std::make_shared<CargaDatasourceImpl>(std::make_shared<net::HttpClient>(nowhere))),
        std::make_shared<shared::KeyValueStorageServiceImpl>());
    dialogs->answers = {path};
    await(offline->carga());
    EXPECT_EQ(offline->state().errorMessage,
              u"Error al subir archivos: no se pudo conectar con el servidor"_s);
}

// Only an accepted upload reloads the list. A cancelled or failed upload keeps the table, sets an
// error, clears the success text and sends no list request. Each upload bumps `outcomes` once. A
// list load that finds nothing or fails keeps the table, clears the error and does not bump
// `outcomes`.
TEST_F(CargaNotifierTest, FlyerUploadReloadsOnlyWhenAccepted)
{
    const QString path = archive(u"flyers.zip"_s, "PK");
    QByteArray list = R"([{"nombre":"A.pdf","preview":"a.png"}])";
    // Captured by reference, so changing it between calls changes what the handler answers for
    // uploads.
    int uploadStatus = 200;
    portal.setHandler([&](const RawRequest &r) {
        if (r.target == "/velmoranes/get_flyers")
            return FakeReply::json(200, list);
        return FakeReply::json(uploadStatus, "{}");
    });
    auto holder = make<carga::flyers::CargaNotifier>();
    await(holder->getFlyers());
    ASSERT_EQ(holder->state().archivos.size(), 1);

    list = R"([{"nombre":"A.pdf","preview":"a.png"},{"nombre":"B.pdf","preview":"b.png"}])";
    dialogs->answers = {path};
    await(holder->carga());
    EXPECT_EQ(holder->state().archivos.size(), 2);
    EXPECT_EQ(holder->state().successMessage, u"Archivos Cargados"_s);
    const quint64 outcomes = holder->state().outcomes;

    list = "[]";
    // The first pair is a cancelled dialog, which sends nothing. The second is a chosen file
    // answered with 500, which sends exactly the upload.
    for (const auto &[chosen, status] :
         {std::pair {std::optional<QString>(), 200}, std::pair {std::optional(path), 500}}) {
        uploadStatus = status;
        dialogs->answers = {chosen};
        const int before = portal.requestCount();
        await(holder->carga());
        EXPECT_EQ(holder->state().archivos.size(), 2) << "the table stays";
        EXPECT_FALSE(holder->state().errorMessage.isEmpty());
        EXPECT_EQ(holder->state().successMessage, u""_s);
        // An upload counts as one request, so a reload after it would make the difference two.
        EXPECT_EQ(portal.requestCount(), before + (chosen ? 1 : 0)) << "no reload";
    }
    EXPECT_EQ(holder->state().outcomes, outcomes + 2);

    // An empty (or failed) list load keeps the table and clears the messages.
    for (const QByteArray &answer : {QByteArray("[]"),
                                     QByteArray(R"([{"nombre":"A.pdf","preview":"a.png"},)"
                                                R"({"nombre":"B.pdf"}])")}) {
        list = answer;
        await(holder->getFlyers());
        EXPECT_EQ(holder->state().archivos.size(), 2) << answer.constData();
        EXPECT_EQ(holder->state().errorMessage, u""_s);
    }
    EXPECT_EQ(holder->state().outcomes, outcomes + 2) << "a reload is no outcome";
}

// The handler serves the list from `remaining` and removes a name when the delete answer is 200.
// Failed deletes keep the table and show a message, with a 404 getting the generic text. A
// successful delete reloads the list and shows the success text. Deleting the last flyer empties
// the table, and so does a reload that fails after a delete.
TEST_F(CargaNotifierTest, FlyerDeletion)
{
    QList<QByteArray> remaining {"A.pdf", "B.pdf"};
    FakeReply deleteReply = FakeReply::json(200, "{}");
    bool listFails = false;
    portal.setHandler([&](const RawRequest &r) {
        if (r.method == "GET") {
            if (listFails)
                return FakeReply::json(500, "{}");
            // The comma is added only once an entry exists, since `body.size()` exceeds 1 after
            // the first. For `{A.pdf, B.pdf}` this yields a two-element array with `preview` set
            // to `p.png`.
            QByteArray body = "[";
            for (const auto &n : remaining)
                body += QByteArray(body.size() > 1 ? "," : "") + R"({"nombre":")" + n
                    + R"(","preview":"p.png"})";
            return FakeReply::json(200, body + "]");
        }
        if (deleteReply.status == 200)
            remaining.removeAll(r.target.mid(QByteArray("/velmoranes/delete/").size()));
        return deleteReply;
    });
    auto holder = make<carga::flyers::CargaNotifier>();
    await(holder->getFlyers());
    ASSERT_EQ(holder->state().archivos.size(), 2);

    struct Failure
    {
        const char *what;
        FakeReply reply;
        QString message;
    };
    const Failure failures[] = {
        {"401 detail", FakeReply::json(401, R"({"detail":"Sesion vencida"})"), u"Sesion vencida"_s},
        {"401 empty", FakeReply::json(401, "{}"), u"No estas autenticado reincia sesion"_s},
        {"404", FakeReply::json(404, "{}"), u"Error no controlado contacta al administrador"_s},
    };
    for (const auto &f : failures) {
        deleteReply = f.reply;
        EXPECT_FALSE(await(holder->deleteFlyer(u"A.pdf"_s))) << f.what;
        EXPECT_EQ(holder->state().errorMessage, f.message) << f.what;
        EXPECT_EQ(holder->state().archivos.size(), 2) << f.what << ": the table stays";
    }

    deleteReply = FakeReply::json(200, "{}");
    EXPECT_TRUE(await(holder->deleteFlyer(u"A.pdf"_s)));
    EXPECT_EQ(holder->state().archivos, (QList<Flyer> {{u"B.pdf"_s, u"p.png"_s}}));
    EXPECT_EQ(holder->state().successMessage, u"Flyer Eliminado"_s);
    EXPECT_EQ(holder->state().errorMessage, u""_s);

    // The last one: the table empties, unlike a list load that finds nothing.
    EXPECT_TRUE(await(holder->deleteFlyer(u"B.pdf"_s)));
    // Unlike a plain list load that finds nothing, a reload after a successful delete replaces the
    // table with the empty list.
    EXPECT_TRUE(holder->state().archivos.isEmpty());

    // Deleted but the reload failed: the empty list is stored too.
    remaining = {"C.pdf"};
    await(holder->getFlyers());
    ASSERT_EQ(holder->state().archivos.size(), 1);
    // The reload's GET now gets a 500, which converts to an empty list.
    listFails = true;
    EXPECT_TRUE(await(holder->deleteFlyer(u"C.pdf"_s)));
    EXPECT_TRUE(holder->state().archivos.isEmpty());
}

TEST_F(CargaNotifierTest, AnOlderListAnswerNeverReplacesANewerOne)
{
    // The first list answer is slow, the second fast: the slow one arrives last and is dropped.
    int lists = 0;
    portal.setHandler([&](const RawRequest &) {
        ++lists;
        FakeReply reply = FakeReply::json(200,
                                          lists == 1 ? R"([{"nombre":"OLD.pdf","preview":"p"}])"
                                                     : R"([{"nombre":"NEW.pdf","preview":"p"}])");
        reply.delayMs = lists == 1 ? 300 : 0;
        return reply;
    });
    auto holder = make<carga::flyers::CargaNotifier>();
    bool firstDone = false;
    // The holder and flag are passed as parameters rather than captured, because a coroutine
    // lambda's captures do not live in its frame once the lambda temporary is destroyed.
    auto first
        = [](std::shared_ptr<carga::flyers::CargaNotifier> h, bool *done) -> QCoro::Task<void> {
        co_await h->getFlyers();
        *done = true;
    }(holder, &firstDone);
    // Waits until the first request has reached the portal, so the second request is issued
    // strictly after it.
    ASSERT_TRUE(spinUntil([&] { return lists == 1; }));
    await(holder->getFlyers());
    // The first answer arrives about 300 ms later, after the second has already been applied.
    ASSERT_TRUE(spinUntil([&] { return firstDone; }));
    // `value(0)` yields a default flyer when the list is empty, so the check fails instead of
    // indexing out of range.
    EXPECT_EQ(holder->state().archivos.value(0).nombre, u"NEW.pdf"_s);
}

} // namespace
