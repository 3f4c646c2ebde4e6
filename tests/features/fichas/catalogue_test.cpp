/*
 * Tests the fichas catalogue against a fake HTTP portal, using a real FichaRepositoryImpl over
 * FichaDatasourceImpl and an HttpClient aimed at the fake's base URL, with FakeDialogs answering
 * the folder prompts. The fake records every request, so after each awaited call a test reads the
 * last request's target and authorization header. Download tests queue one folder answer in
 * dialogs->answers before each call and then read the file written into a QTemporaryDir.
 * files::saveDownload and files::safeFileName are also tested directly, and FichaNotifierTest
 * checks the states a notifier emits through a listener.
 */
#include "core/files/safe_save.h"
#include "core/net/api_config.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/fichas/presentation/providers/docs_provider.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using namespace fichas;

// Returns the marker "<missing>" when the file cannot be opened, so a failed comparison shows why
// instead of printing an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Members are built in declaration order, so portal exists before repository asks it for
// baseUrl().
class CatalogueTest : public ::testing::Test
{
protected:
    FakePortal portal;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    FichaRepositoryImpl repository {
        std::make_shared<FichaDatasourceImpl>(std::make_shared<net::HttpClient>(portal.baseUrl()))};
    QTemporaryDir folder;

    // Installed for every test, so folder prompts are answered from dialogs->answers and counted
    // in folderRequests instead of opening a real dialog.
    void SetUp() override { dialogs::setNativeDialogs(dialogs); }
    // The path as the fake received it, with percent-encoding intact, so the tests can check
    // exactly how each argument was encoded.
    QByteArray lastTarget() const { return portal.requests().last().target; }
};

// Each argument is encoded as a single path segment: in "FT 100/2" the space becomes %20 and the
// slash %2F, so the value cannot add a path level.
TEST_F(CatalogueTest, EveryOperationRequestsItsPathWithTheBearer)
{
    portal.setHandler([](const RawRequest &) { return FakeReply::json(200, "[]"); });
    await(repository.getFichas(u"tk"_s, u"FT 100/2"_s));
    EXPECT_EQ(lastTarget(), "/velmoranes/get_fichas/FT%20100%2F2");
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tk");
    // The '?' is encoded as %3F, so the value stays in the path and does not start a query string.
    await(repository.getImagenes(u""_s, u"x?y"_s));
    EXPECT_EQ(lastTarget(), "/velmoranes/get_imagenes/x%3Fy");
    // "Bearer " on the wire (the fake trims header values): sent even when the token is empty.
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer");
    // Paging values go into the query string, not into the path.
    await(repository.getFlyersByPage(u"tk"_s, 10, 20));
    EXPECT_EQ(lastTarget(), "/velmoranes/get_flyers?limit=10&offset=20");
    await(repository.getFacturas(u"tk"_s, u"AAA010101AA1"_s, u"todos"_s));
    EXPECT_EQ(lastTarget(), "/velmoranes/get_facturas/AAA010101AA1/todos");

    // The count taken here shows that the next call sends nothing, yet it still returns an empty
    // list rather than throwing.
    const int before = portal.requestCount();
    EXPECT_TRUE(await(repository.getFichas(u"tk"_s, u".."_s)).isEmpty());
    EXPECT_EQ(portal.requestCount(), before) << "a dots-only value is refused before any request";
}

TEST_F(CatalogueTest, DownloadAndPreviewAddresses)
{
    portal.setHandler([](const RawRequest &) { return FakeReply::bytes("data"); });
    // run wraps the call in a lambda, so each download starts inside the loop only after its
    // folder answer has been queued.
    struct Download
    {
        std::function<QCoro::Task<bool>()> run;
        QByteArray target;
        QString savedAs;
    };
    const Download downloads[] = {
        {[&] { return repository.downloadPdf(u"tk"_s, u"03"_s, u"07"_s, u"A 1203"_s); },
         "/velmoranes/get_factura_pdf/03/07/A%201203", u"A 1203.pdf"_s},
        {[&] { return repository.downloadImagenes(u"tk"_s, u"IMG 1.jpg"_s); },
         "/velmoranes/get_imagen/IMG%201.jpg", u"IMG 1.jpg"_s},
        {[&] { return repository.downloadFlyers(u"tk"_s, u"FLY#1.pdf"_s); },
         "/velmoranes/get_flyer/FLY%231.pdf", u"FLY#1.pdf"_s},
        // A name with a folder part travels whole and is saved under its last component.
        {[&] { return repository.download(u"tk"_s, u"lineas/2024/FT-9.pdf"_s); },
         "/velmoranes/get_ficha/lineas%2F2024%2FFT-9.pdf", u"FT-9.pdf"_s},
    };
    for (const auto &d : downloads) {
        // Each download uses up one folder answer, so the queue is refilled on every pass.
        dialogs->answers = {folder.path()};
        EXPECT_TRUE(await(d.run())) << d.target.constData();
        EXPECT_EQ(lastTarget(), d.target);
        EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tk");
        // Only the URL is encoded; the local name keeps the raw space and '#'.
        EXPECT_EQ(readFile(folder.filePath(d.savedAs)), "data") << d.target.constData();
    }
    // Four downloads give four files at the top level, so the "lineas/2024" prefix created no
    // subfolders.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4) << "nothing in a subfolder";

    // The preview functions read the global API base, not the portal. The configured value is
    // saved here so it can be put back at the end.
    const QUrl configured = net::apiBaseUrl();
    net::setApiBaseUrl(QUrl(u"http://portal.example/api/"_s));
    // The base ends in "api/", so each path is appended after it, and the name is encoded as one
    // segment: "a/b.png" becomes a%2Fb.png.
    const struct
    {
        QUrl url;
        const char *expected;
    } previews[] = {
        {fichaPreviewUrl(u"FT 1.png"_s),
         "http://portal.example/api/velmoranes/get_preview/FT%201.png"},
        {imagenPreviewUrl(u"a/b.png"_s),
         "http://portal.example/api/velmoranes/get_imagen/a%2Fb.png"},
        {flyerPreviewUrl(u"f?.png"_s),
         "http://portal.example/api/velmoranes/get_flyer_preview/f%3F.png"},
    };
    for (const auto &p : previews)
        EXPECT_EQ(p.url.toEncoded(), QByteArray(p.expected));
    // EXPECT failures do not return early, so this restore always runs.
    net::setApiBaseUrl(configured);
}

TEST_F(CatalogueTest, MappersAreStrictAndListsAreEmptyOnAnyFailure)
{
    struct Case
    {
        const char *name;
        FakeReply reply;
        qsizetype expected;
    };
    // Every case but the first must give an empty list. The failing cases are a non-2xx status, a
    // JSON-looking body sent as text, a top-level object, an array element missing "preview", a
    // null "nombre", an element that is not an object, and a connection dropped after the headers.
    // One bad element empties the whole list, while extra keys such as "x" are ignored.
    const Case cases[] = {
        {"two sheets",
         FakeReply::json(
             200,
             R"([{"nombre":"A.pdf","preview":"a.png","x":1},{"nombre":"B.pdf","preview":"b.png"}])"),
         2},
        {"empty array", FakeReply::json(200, "[]"), 0},
        {"404", FakeReply::json(404, "[]"), 0},
        {"500", FakeReply::json(500, "{}"), 0},
        {"not JSON", FakeReply::text(200, "[]"), 0},
        {"an object", FakeReply::json(200, R"({"nombre":"A"})"), 0},
        {"one lacks preview",
         FakeReply::json(200, R"([{"nombre":"A.pdf","preview":"a"},{"nombre":"B.pdf"}])"), 0},
        {"null nombre", FakeReply::json(200, R"([{"nombre":null,"preview":"a"}])"), 0},
        {"element not an object", FakeReply::json(200, R"([["A","a"]])"), 0},
        {"dropped", FakeReply::dropAfterHeaders(), 0},
    };
    for (const auto &c : cases) {
        // The handler captures c by reference; this holds because the request completes within the
        // same pass's await.
        portal.setHandler([&](const RawRequest &) { return c.reply; });
        const auto list = await(repository.getFichas(u"tk"_s, u"FT"_s));
        EXPECT_EQ(list.size(), c.expected) << c.name;
    }
    portal.setHandler([](const RawRequest &) {
        return FakeReply::json(200, R"([{"nombre":"A.pdf","preview":"a.png"}])");
    });
    // Ficha is compared whole, with nombre from "nombre" and preview from "preview".
    EXPECT_EQ(await(repository.getFichas(u"tk"_s, u"A"_s)).first(),
              (Ficha {u"A.pdf"_s, u"a.png"_s}));

    // The body is cut off right after "total_fac":, so each handler below can append a different
    // total literal.
    const QByteArray invoice
        = R"({"cve_factu":"NV","no_fac":"12","falta_fac":"2024-03-07T10:15:00","status_fac":"Pagada","total_fac":)";
    // With "250.0" the invoice maps, with cve_factu going to claveFactura and total_fac to
    // totalFactura.
    portal.setHandler(
        [&](const RawRequest &) { return FakeReply::json(200, "[" + invoice + "250.0}]"); });
    const auto facturas = await(repository.getFacturas(u"tk"_s, u"R"_s, u"03"_s));
    ASSERT_EQ(facturas.size(), 1);
    EXPECT_DOUBLE_EQ(facturas.first().totalFactura, 250.0);
    EXPECT_EQ(facturas.first().claveFactura, u"NV"_s);
    portal.setHandler(
        [&](const RawRequest &) { return FakeReply::json(200, "[" + invoice + "250}]"); });
    EXPECT_TRUE(await(repository.getFacturas(u"tk"_s, u"R"_s, u"03"_s)).isEmpty())
        << "an integer literal total is refused";
}

TEST_F(CatalogueTest, DownloadsAskForTheFolderOnlyAfterTheBodyAndCommitAtomically)
{
    // portal.on routes by method and path; any other request is not served by these replies.
    portal.on("GET", "/velmoranes/get_ficha/FT-100.pdf", FakeReply::bytes("%PDF-1 first"));
    portal.on("GET", "/velmoranes/get_factura_xml/03/07/A1203", FakeReply::bytes("<xml/>"));
    portal.on("GET", "/velmoranes/get_ficha/missing.pdf", FakeReply::json(404, "{}"));

    dialogs->answers = {folder.path()};
    // The body arrives before the folder is asked for, and the file is written under the requested
    // name.
    EXPECT_TRUE(await(repository.download(u"tk"_s, u"FT-100.pdf"_s)));
    EXPECT_EQ(readFile(folder.filePath(u"FT-100.pdf"_s)), "%PDF-1 first");

    dialogs->answers = {folder.path()};
    EXPECT_TRUE(await(repository.downloadXml(u"tk"_s, u"03"_s, u"07"_s, u"A1203"_s)));
    EXPECT_EQ(lastTarget(), "/velmoranes/get_factura_xml/03/07/A1203");
    EXPECT_EQ(readFile(folder.filePath(u"A1203.xml"_s)), "<xml/>");

    // Registering the same route again replaces its reply, so this download must overwrite the
    // existing FT-100.pdf.
    portal.on("GET", "/velmoranes/get_ficha/FT-100.pdf", FakeReply::bytes("%PDF-1 second"));
    dialogs->answers = {folder.path()};
    EXPECT_TRUE(await(repository.download(u"tk"_s, u"FT-100.pdf"_s)));
    EXPECT_EQ(readFile(folder.filePath(u"FT-100.pdf"_s)), "%PDF-1 second") << "replaced";

    // A nullopt answer stands for a cancelled dialog: download returns false and the folder's
    // listing stays the same.
    dialogs->answers = {std::nullopt};
    const auto filesBefore = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_FALSE(await(repository.download(u"tk"_s, u"FT-100.pdf"_s))) << "cancelled dialog";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), filesBefore);

    // The 404 throws net::HttpError before any prompt, so folderRequests stays the same. This
    // shows the folder is only asked for once the body is in.
    const int asked = dialogs->folderRequests;
    EXPECT_THROW(await(repository.download(u"tk"_s, u"missing.pdf"_s)), net::HttpError);
    EXPECT_EQ(dialogs->folderRequests, asked) << "no dialog when the transfer fails";
    EXPECT_FALSE(QFile::exists(folder.filePath(u"missing.pdf"_s)));
}

// A file with known content already sits at the target name, and the save is then made to fail.
TEST_F(CatalogueTest, AFailedWriteLeavesTheExistingFileIntact)
{
    portal.on("GET", "/velmoranes/get_ficha/FT-100.pdf", FakeReply::bytes("new content"));
    const QString existingPath = folder.filePath(u"FT-100.pdf"_s);
    QFile existing(existingPath);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old content");
    existing.close();

    // A read-only folder; where permissions do not bind (root), an immutable file instead.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    // If a probe file can still be created, permissions are not enforced. Write access is then
    // restored and the existing file is made immutable with chattr instead; if that also fails the
    // test is skipped.
    bool immutable = false;
    if (QFile(folder.filePath(u"probe"_s)).open(QIODevice::WriteOnly)) {
        QFile::remove(folder.filePath(u"probe"_s));
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        immutable = QProcess::execute(u"chattr"_s, {u"+i"_s, existingPath}) == 0;
        if (!immutable)
            GTEST_SKIP() << "no way to make the folder unwritable here";
    }
    dialogs->answers = {folder.path()};
    // The failed save surfaces as files::FileWriteError, not as a false return.
    EXPECT_THROW(await(repository.download(u"tk"_s, u"FT-100.pdf"_s)), files::FileWriteError);
    // Both the immutable flag and write permission are cleared before checking, so the file can be
    // read and QTemporaryDir can delete the folder.
    if (immutable)
        QProcess::execute(u"chattr"_s, {u"-i"_s, existingPath});
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(existingPath), "old content");
    // Only the original file remains, so the temporary used for the write was removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"FT-100.pdf"_s})
        << "no partial file is left behind";
}

TEST_F(CatalogueTest, SavedFilesAreOrdinaryFilesThatNeverFollowALink)
{
    portal.on("GET", "/velmoranes/get_ficha/FT-1.pdf", FakeReply::bytes("%PDF fresh"));
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(u"victim.txt"_s);
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep me");
    v.close();
    // The target name is a link to a file outside the chosen folder; the save must replace the
    // link, not write through it.
    ASSERT_TRUE(QFile::link(victim, folder.filePath(u"FT-1.pdf"_s)));

    dialogs->answers = {folder.path()};
    EXPECT_TRUE(await(repository.download(u"tk"_s, u"FT-1.pdf"_s)));
    const QFileInfo saved(folder.filePath(u"FT-1.pdf"_s));
    EXPECT_FALSE(saved.isSymLink()) << "the link was replaced";
    EXPECT_EQ(readFile(saved.filePath()), "%PDF fresh");
    EXPECT_EQ(readFile(victim), "keep me") << "what the link pointed at is untouched";

    // The permissions any new file of the user gets in that folder, not a private temporary's.
    QFile ordinary(folder.filePath(u"ordinary"_s));
    ASSERT_TRUE(ordinary.open(QIODevice::WriteOnly));
    EXPECT_EQ(saved.permissions(), ordinary.permissions());
}

// DownloadedFile is given the temporary and its size, 4 bytes for "body"; the shared_ptr lets the
// test inspect the temporary after the save.
TEST(SafeSave, TheTemporaryFileIsClosedBeforeItIsMovedIntoPlace)
{
    QTemporaryDir folder;
    auto temporary = std::make_shared<QTemporaryFile>();
    ASSERT_TRUE(temporary->open());
    temporary->write("body");
    const QString before = temporary->fileName();
    const net::DownloadedFile download {temporary, 4};
    // saveDownload returns the final path, which is read back below.
    const QString saved = files::saveDownload(download, folder.path(), u"x.pdf"_s);
    EXPECT_FALSE(temporary->isOpen()) << "Windows cannot move a file that is still open";
    EXPECT_FALSE(QFile::exists(before)) << "moved, not copied";
    EXPECT_EQ(readFile(saved), "body");
}

// safeFileName returns nullopt when no usable name remains, and otherwise a name fit to create in
// the chosen folder.
TEST(SafeFileName, HostileNames)
{
    struct Case
    {
        QString in;
        std::optional<QString> out;
    };
    // Rules shown by the cases: only the last component after '/' or '\\' is kept. Reserved device
    // names get a '_' prefix, even with an extension or a trailing space and with superscript
    // digits, but CONSOLE and LPT10 do not. Control characters and <>:"|?* become '_', and
    // trailing dots and spaces are dropped. A leading dot becomes '_' (only the first one), and
    // invisible format characters are removed. Names are cut to 255 UTF-8 bytes, keeping the
    // extension and never splitting a character: 83 three-byte euros plus ".pdf" make 253 bytes,
    // and an 84th would make 256.
    const Case cases[] = {
        {u"FT-100.pdf"_s, u"FT-100.pdf"_s},
        {u"../x.pdf"_s, u"x.pdf"_s},
        {u"..\\x.pdf"_s, u"x.pdf"_s},
        {u"a/b/c.pdf"_s, u"c.pdf"_s},
        {u"C:\\Windows\\evil.dll"_s, u"evil.dll"_s},
        {u".."_s, std::nullopt},
        {u"."_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"dir/"_s, std::nullopt},
        {u"CON.pdf"_s, u"_CON.pdf"_s},
        {u"nul"_s, u"_nul"_s},
        {u"com1.txt"_s, u"_com1.txt"_s},
        {u"CONSOLE.pdf"_s, u"CONSOLE.pdf"_s},
        {u"a:b?.pdf"_s, u"a_b_.pdf"_s},
        {u"x\u0001y\ty.pdf"_s, u"x_y_y.pdf"_s},
        {u"<tag>|\"q\"*.pdf"_s, u"_tag___q__.pdf"_s},
        {u"name. . "_s, u"name"_s},
        {u".bashrc"_s, u"_bashrc"_s},
        {u"..hidden.pdf"_s, u"_.hidden.pdf"_s},
        {u".ssh/authorized_keys"_s, u"authorized_keys"_s},
        {u"x\u202Efdp.exe"_s, u"xfdp.exe"_s},
        {u"a\u200Bb\u2066c\uFEFF.pdf"_s, u"abc.pdf"_s},
        {u"\u202E"_s, std::nullopt},
        {u"CON .pdf"_s, u"_CON .pdf"_s},
        {u"CONIN$"_s, u"_CONIN$"_s},
        {u"conout$.txt"_s, u"_conout$.txt"_s},
        {u"COM\u00B9.txt"_s, u"_COM\u00B9.txt"_s},
        {u"lpt\u00B3"_s, u"_lpt\u00B3"_s},
        {u"LPT10.txt"_s, u"LPT10.txt"_s},
        {QString(300, u'a') + u".pdf"_s, QString(251, u'a') + u".pdf"_s},
        {QString(200, QChar(0xF1)) + u".pdf"_s, QString(125, QChar(0xF1)) + u".pdf"_s},
        {QString(300, u'a'), QString(255, u'a')},
        // Mixed widths (1, 2, 3 and 4 bytes) and a name far longer than any real one.
        {QString(100000, QChar(0x20AC)) + u".pdf"_s, QString(83, QChar(0x20AC)) + u".pdf"_s},
        {u"ab"_s + QString(100000, u'x').replace(u'x', u"😀"_s) + u".zip"_s,
         u"ab"_s + QString(62, u'x').replace(u'x', u"😀"_s) + u".zip"_s},
        {QString(254, u'a') + u"😀"_s, QString(254, u'a')},
        {QString(253, u'a') + QChar(0xF1) + u"b"_s, QString(253, u'a') + QChar(0xF1)},
    };
    // The input is printed with a failure so the case that broke is named.
    for (const auto &c : cases)
        EXPECT_EQ(files::safeFileName(c.in), c.out) << c.in.toStdString();
}

// Builds its own repository chain into a FichaNotifier, reusing the inherited portal, dialogs and
// folder. seen records every emitted state, so each action can be checked to emit exactly one.
class FichaNotifierTest : public CatalogueTest
{
protected:
    IsolatedPreferences prefs;
    std::shared_ptr<FichaNotifier> notifier = std::make_shared<FichaNotifier>(
        std::make_shared<FichaRepositoryImpl>(std::make_shared<FichaDatasourceImpl>(
            std::make_shared<net::HttpClient>(portal.baseUrl()))),
        std::make_shared<shared::KeyValueStorageServiceImpl>());
    std::vector<FichasState> seen;
    state::Subscription sub = notifier->listen([this](const FichasState &s) { seen.push_back(s); });
};

TEST_F(FichaNotifierTest, SearchMessages)
{
    // The notifier sends the token stored under "token" as the bearer, as the header check below
    // shows.
    await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"tok"_s));
    portal.setHandler([](const RawRequest &r) {
        return r.target.endsWith("/FT")
            ? FakeReply::json(200, R"([{"nombre":"FT-1.pdf","preview":"p"}])")
            : FakeReply::json(200, "[]");
    });
    await(notifier->getfichas(u"FT"_s));
    EXPECT_EQ(notifier->state().fichas.size(), 1);
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok");

    // An empty model sets the prompt message, clears the list and sends no request.
    await(notifier->getfichas(u""_s));
    EXPECT_EQ(notifier->state().errorMessage, u"Por favor ingresa un modelo a buscar"_s);
    EXPECT_TRUE(notifier->state().fichas.isEmpty());
    EXPECT_EQ(portal.requestCount(), 1) << "an empty search sends nothing";

    // Spaces are not trimmed: they are sent as %20%20%20, and the empty reply gives the no-fichas
    // message.
    await(notifier->getfichas(u"   "_s));
    EXPECT_EQ(portal.requests().last().target, "/velmoranes/get_fichas/%20%20%20");
    EXPECT_EQ(notifier->state().errorMessage, u"Noy hay fichas para ese modelo"_s);
}

TEST_F(FichaNotifierTest, DownloadOutcomes)
{
    portal.on("GET", "/velmoranes/get_ficha/FT-1.pdf", FakeReply::bytes("pdf"));
    portal.on("GET", "/velmoranes/get_ficha/gone.pdf", FakeReply::json(500, "{}"));
    portal.on("GET", "/velmoranes/get_ficha/CON", FakeReply::bytes("x"));
    struct Case
    {
        QString nombre;
        std::optional<QString> folder;
        QString error;
        QString success;
    };
    const QString folderPath = folder.path();
    // A second success shows the message again. A cancelled dialog, a failed transfer, an unusable
    // name and a missing folder each give their own error, and the success message is cleared on
    // error.
    const Case cases[] = {
        {u"FT-1.pdf"_s, folderPath, u""_s, u"Archivo Guardado"_s},
        {u"FT-1.pdf"_s, folderPath, u""_s, u"Archivo Guardado"_s},
        {u"FT-1.pdf"_s, std::nullopt, u"Error al Guardar"_s, u""_s},
        {u"gone.pdf"_s, folderPath, u"Error al descargar el archivo"_s, u""_s},
        {u".."_s, folderPath, u"Error al guardar el archivo"_s, u""_s},
        {u"FT-1.pdf"_s, folderPath + u"/does-not-exist"_s, u"Error al guardar el archivo"_s, u""_s},
    };
    for (const auto &c : cases) {
        dialogs->answers = {c.folder};
        const auto before = seen.size();
        await(notifier->downloadFile(c.nombre));
        // Exactly one state per download, whatever the outcome.
        ASSERT_EQ(seen.size(), before + 1) << c.nombre.toStdString();
        EXPECT_EQ(seen.back().errorMessage, c.error) << c.nombre.toStdString();
        EXPECT_EQ(seen.back().successMessage, c.success) << c.nombre.toStdString();
    }
}

} // namespace
