// Runs the real portal-demo-server binary on a loopback port and talks to it over plain HTTP.

#include "crafted_zip.h"
#include "server_process.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using demo::test::CraftedEntry;
using demo::test::craftZip;
using demo::test::ServerProcess;
using demo::test::testAccounts;

namespace {

// Percent-encodes the whole value as one path segment, slashes included, so "a b/c" becomes
// "a%20b%2Fc". The clients are built with URL encoding off, so paths must arrive already encoded.
std::string segment(const std::string &value)
{
    return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

httplib::Headers bearer(const std::string &token)
{
    return {{"Authorization", "Bearer " + token}};
}

// Dereferences the result unchecked, so callers must know a response arrived. A body that is not
// JSON gives a null document, so later isObject or isArray checks fail instead of crashing.
QJsonDocument json(const httplib::Result &result)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
}

// The answer is JSON, marked as such, and an object whose "detail" is a text.
void expectDetail(const httplib::Result &result, int status, const std::string &context)
{
    // An ASSERT in a void helper returns only from the helper, so the calling loop goes on to its
    // next case.
    ASSERT_TRUE(result) << context;
    EXPECT_EQ(result->status, status) << context;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << context;
    const QJsonDocument document = json(result);
    ASSERT_TRUE(document.isObject()) << context << ": " << result->body;
    EXPECT_TRUE(document.object().value(u"detail"_s).isString()) << context << ": " << result->body;
}

// Each element is an object with text "nombre" and "preview"; returns the names.
std::vector<std::string> entryNames(const httplib::Result &result)
{
    // Uses non-fatal checks and returns an empty list when there is no response, so callers can
    // still compare sizes. An element that is not an object gives an empty name and fails the
    // isString checks.
    std::vector<std::string> names;
    EXPECT_TRUE(result);
    if (!result)
        return names;
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    const QJsonDocument document = json(result);
    EXPECT_TRUE(document.isArray()) << result->body;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject entry = value.toObject();
        EXPECT_TRUE(entry.value(u"nombre"_s).isString());
        EXPECT_TRUE(entry.value(u"preview"_s).isString());
        names.push_back(entry.value(u"nombre"_s).toString().toStdString());
    }
    return names;
}

// Runs no shape checks: a non-array body gives an empty map, and a repeated name keeps its last
// preview.
std::map<std::string, std::string> entryPreviews(const httplib::Result &result)
{
    std::map<std::string, std::string> previews;
    for (const QJsonValue &value : json(result).array()) {
        const QJsonObject entry = value.toObject();
        previews[entry.value(u"nombre"_s).toString().toStdString()]
            = entry.value(u"preview"_s).toString().toStdString();
    }
    return previews;
}

// Sends username and password as multipart form fields. An empty string stands for any refused or
// failed login.
std::string login(httplib::Client &client, const std::string &email, const std::string &password)
{
    const httplib::MultipartFormDataItems form
        = {{"username", email, "", ""}, {"password", password, "", ""}};
    const auto result = client.Post("/login/velmoranes", form);
    if (!result || result->status != 200)
        return {};
    return json(result).object().value(u"token"_s).toString().toStdString();
}

// Input to makeZip. With symlink set, the entry gets a Unix link mode and its content is the link
// target.
struct ZipEntry
{
    std::string name;
    std::string content;
    bool symlink = false;
};

// Builds a ZIP archive in memory (through a temporary file: libzip writes files).
std::string makeZip(const std::vector<ZipEntry> &entries)
{
    // The temporary directory, and the archive in it, are deleted on return; only the bytes read
    // back survive.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"a.zip"_s));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const ZipEntry &entry : entries) {
        // With freep 0, libzip references the content without copying it. That works because the
        // entries outlive zip_close, where libzip reads the buffers.
        zip_source_t *source
            = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index
            = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // An entry libzip refuses is dropped, and its source is freed by hand, since zip_file_add
        // takes ownership only on success.
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        if (entry.symlink) {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, (S_IFLNK | 0777U) << 16);
        }
    }
    // Any failure yields an empty string, which the test cases assert against.
    if (zip_close(archive) != 0)
        return {};
    QFile file(dir.filePath(u"a.zip"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The archive goes in a multipart field named "files" under its own file name.
httplib::Result upload(httplib::Client &client, const std::string &path, const std::string &token,
                       const std::string &archive, const std::string &fileName = "carga.zip")
{
    const httplib::MultipartFormDataItems form
        = {{"files", archive, fileName, "application/octet-stream"}};
    return client.Post(path.c_str(), bearer(token), form);
}

// Just enough of a PDF for the "%PDF-" check the download tests apply.
const std::string kPdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

// A plain TCP connection for what no well-behaved HTTP client sends: trickled headers, bodies
// that never arrive, control characters in the request line.
class RawConnection
{
public:
    // If the connection fails, the descriptor is set back to -1, so isOpen is false and every send
    // fails.
    explicit RawConnection(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }

    // MSG_NOSIGNAL turns a write to a connection the server closed into a false return, instead of
    // a SIGPIPE that would end the test binary. A short send also counts as failure.
    bool send(const std::string &bytes)
    {
        return m_fd >= 0
            && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
            == static_cast<ssize_t>(bytes.size());
    }

    // Reads what arrives within the time; true once the server has closed its side.
    bool read(std::chrono::milliseconds wait)
    {
        // The deadline is fixed on entry, and each poll waits only for the time left. false means
        // time ran out or poll failed with the socket still open; a recv of 0 or an error means
        // the peer closed or reset. Received bytes accumulate across calls.
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
            m_received.append(buffer, static_cast<std::size_t>(got));
        }
    }

    [[nodiscard]] const std::string &received() const { return m_received; }

private:
    int m_fd = -1;
    std::string m_received;
};

// One server per suite with a fresh data directory and the test seed; tokens for every account.
class PortalTest : public ::testing::Test
{
protected:
    // Runs once per suite: writes the seed, starts the server on a data directory inside the
    // suite's temporary folder, and logs in each test account, keeping one token per role. A
    // refused login stores an empty token, which SetUp then reports in every test.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(demo::test::writeTestSeed(s_dir->filePath(u"seed.json"_s)));
        s_server = std::make_unique<ServerProcess>();
        QString error;
        ASSERT_TRUE(s_server->start(
            {u"--data-dir"_s, dataDir(), u"--seed"_s, s_dir->filePath(u"seed.json"_s)},
            s_dir->filePath(u"server.log"_s), &error))
            << error.toStdString();
        auto client = s_server->client();
        for (const auto &account : testAccounts())
            s_tokens[account.role] = login(*client, account.email, account.password);
    }

    // Resetting the server first stops it before the directory it writes to is removed.
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_dir.reset();
        s_tokens.clear();
    }

    // Every test gets a new client, so no connection is reused across tests.
    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->port() > 0);
        for (const auto &[role, token] : s_tokens)
            ASSERT_FALSE(token.empty()) << "no token for " << role;
        m_client = s_server->client();
    }

    static QString dataDir() { return s_dir->filePath(u"data"_s); }
    // at throws for a role that was never logged in.
    static std::string token(const std::string &role) { return s_tokens.at(role); }

    httplib::Result get(const std::string &path, const std::string &role)
    {
        return m_client->Get(path.c_str(), bearer(token(role)));
    }

    std::unique_ptr<httplib::Client> m_client;

    // These statics are shared with PortalChangesTest. Because gtest runs SetUpTestSuite for each
    // suite in turn, the second suite replaces them with its own directory, server and tokens.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<ServerProcess> s_server;
    static inline std::map<std::string, std::string> s_tokens;
};

// A second server for the tests that change the catalogue or the accounts, so that the read-only
// tests above see exactly the generated sample content.
class PortalChangesTest : public PortalTest
{
};

// Needs no server: it reads the default seed shipped with the binary. --help must name each option
// and print every seed account's email and password. Each password must fit the client's
// 10-character field, and the seed must cover exactly the three roles.
TEST(DemoServerCli, HelpListsTheDefaultSeedAccounts)
{
    QFile seed(QString::fromUtf8(PORTAL_DEMO_DEFAULT_SEED));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QJsonArray users
        = QJsonDocument::fromJson(seed.readAll()).object().value(u"users"_s).toArray();

    QProcess process;
    process.start(QString::fromUtf8(PORTAL_DEMO_SERVER_BINARY), {u"--help"_s});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &option : {u"--port"_s, u"--host"_s, u"--data-dir"_s, u"--seed"_s})
        EXPECT_TRUE(help.contains(option)) << option.toStdString();

    std::set<QString> roles;
    for (const QJsonValue &value : users) {
        const QJsonObject user = value.toObject();
        roles.insert(user.value(u"role"_s).toString());
        for (const QString &key : {u"email"_s, u"password"_s})
            EXPECT_TRUE(help.contains(user.value(key).toString())) << key.toStdString();
        // The client's password field takes at most 10 characters.
        EXPECT_LE(user.value(u"password"_s).toString().size(), 10);
    }
    EXPECT_EQ(roles, (std::set<QString> {u"admin"_s, u"interno"_s, u"user"_s}));
}

// Logs each account in again, apart from the suite's tokens. The regex runs on the raw body
// because the parsed QJsonValue cannot tell 3 from 3.0. idUsuario plus the eight string keys make
// the nine keys.
TEST_F(PortalTest, LoginAnswersTheNineKeysForEveryRole)
{
    std::set<std::string> tokens;
    for (const auto &account : testAccounts()) {
        const httplib::MultipartFormDataItems form
            = {{"username", account.email, "", ""}, {"password", account.password, "", ""}};
        const auto result = m_client->Post("/login/velmoranes", form);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        const QJsonObject answer = json(result).object();
        // A JSON integer: no fraction in the text.
        EXPECT_TRUE(QRegularExpression(u"\"idUsuario\":\\d+[,}]"_s)
                        .match(QString::fromStdString(result->body))
                        .hasMatch());
        for (const QString &key : {u"email"_s, u"nombre"_s, u"fecha_alta"_s, u"fecha_mod"_s,
                                   u"role"_s, u"token"_s, u"razon"_s, u"rfc"_s})
            EXPECT_TRUE(answer.value(key).isString()) << key.toStdString();
        EXPECT_EQ(answer.value(u"role"_s).toString().toStdString(), account.role);
        EXPECT_EQ(answer.value(u"rfc"_s).toString().toStdString(), account.rfc);
        tokens.insert(answer.value(u"token"_s).toString().toStdString());
    }
    EXPECT_EQ(tokens.size(), testAccounts().size()) << "every login issues its own token";
}

TEST_F(PortalTest, LoginRefusals)
{
    const auto &account = testAccounts().front();
    // A missing password field is 400. The wrong password, the unknown email and the empty
    // password all get the same 401 with a detail.
    const struct
    {
        std::string name;
        httplib::MultipartFormDataItems form;
        int status;
    } cases[] = {
        {"wrong password",
         {{"username", account.email, "", ""}, {"password", account.password + "x", "", ""}},
         401},
        {"unknown user", {{"username", "nadie@x.example", "", ""}, {"password", "x", "", ""}}, 401},
        {"empty password", {{"username", account.email, "", ""}, {"password", "", "", ""}}, 401},
        {"no password field", {{"username", account.email, "", ""}}, 400},
    };
    for (const auto &c : cases)
        expectDetail(m_client->Post("/login/velmoranes", c.form), c.status, c.name);
}

// Every endpoint but the login and the previews, with no token, an unknown one and another scheme.
TEST_F(PortalTest, ProtectedEndpointsAnswer401WithDetail)
{
    // Each of these 19 endpoints is tried with each of the four credential forms below, 76
    // requests in all, and each must answer 401 with a JSON detail.
    const std::pair<std::string, std::string> endpoints[] = {
        {"GET", "/velmoranes/get_fichas/VX"},
        {"GET", "/velmoranes/get_imagenes/VX"},
        {"GET", "/velmoranes/get_flyers?limit=10&offset=0"},
        {"GET", "/velmoranes/get_flyers"},
        {"GET", "/velmoranes/get_facturas/DBA010203AB4/todos"},
        {"GET", "/velmoranes/get_ficha/FT-VX-200-Ficha.pdf"},
        {"GET", "/velmoranes/get_imagen/IMG-VX-200-frente.png"},
        {"GET", "/velmoranes/get_flyer/FLY-01-Primavera.pdf"},
        {"GET", "/velmoranes/get_factura_xml/01/15/A1201"},
        {"GET", "/velmoranes/get_factura_pdf/01/15/A1201"},
        {"POST", "/velmoranes/upload-zip"},
        {"POST", "/velmoranes/upload-images-zip"},
        {"POST", "/velmoranes/upload-flyers-zip"},
        {"DELETE", "/velmoranes/delete/FLY-01-Primavera.pdf"},
        {"GET", "/users/get_all_users_portal"},
        {"GET", "/users/get_user_portal/1"},
        {"POST", "/users/insert_user_portal"},
        {"PUT", "/users/update_portal"},
        {"DELETE", "/users/delete_portal/1"},
    };
    // A valid admin token under the "Basic" scheme must be refused too: only a Bearer token
    // counts. "Bearer " with nothing after it is covered as well.
    const httplib::Headers credentials[] = {
        {},
        {{"Authorization", "Bearer not-a-token"}},
        {{"Authorization", "Bearer "}},
        {{"Authorization", "Basic " + token("admin")}},
    };
    for (const auto &[method, path] : endpoints) {
        for (const auto &headers : credentials) {
            httplib::Result result = method == "GET" ? m_client->Get(path.c_str(), headers)
                : method == "POST" ? m_client->Post(path.c_str(), headers, "{}", "application/json")
                : method == "PUT"  ? m_client->Put(path.c_str(), headers, "{}", "application/json")
                                   : m_client->Delete(path.c_str(), headers);
            // The context shows only the first 12 characters of the header value, so a failure
            // message never prints the admin token whole.
            const std::string context = method + " " + path + " with "
                + (headers.empty() ? "no header" : headers.begin()->second.substr(0, 12));
            expectDetail(result, 401, context);
        }
    }
}

// The listings are fetched with a token; their preview names are then requested with no
// Authorization header at all. Each must answer a real PNG, checked by its 8-byte signature.
TEST_F(PortalTest, PreviewsNeedNoToken)
{
    const auto fichas = entryPreviews(get("/velmoranes/get_fichas/VX-200", "user"));
    const auto imagenes = entryPreviews(get("/velmoranes/get_imagenes/VX-200", "user"));
    const auto flyers = entryPreviews(get("/velmoranes/get_flyers?limit=10&offset=0", "user"));
    ASSERT_FALSE(fichas.empty());
    ASSERT_FALSE(imagenes.empty());
    ASSERT_FALSE(flyers.empty());
    const std::string paths[] = {
        "/velmoranes/get_preview/" + segment(fichas.begin()->second),
        "/velmoranes/get_imagen/" + segment(imagenes.begin()->second),
        "/velmoranes/get_flyer_preview/" + segment(flyers.begin()->second),
    };
    for (const std::string &path : paths) {
        const auto result = m_client->Get(path.c_str());
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png") << path;
        EXPECT_EQ(result->body.substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
    }
    // The image itself, on the same route, is not public.
    expectDetail(
        m_client->Get(("/velmoranes/get_imagen/" + segment(imagenes.begin()->first)).c_str()), 401,
        "image without token");
}

// The counts are the generated sample catalogue's. "vx-2" must find the same 6 sheets as "VX-200",
// and each returned name must contain the search text regardless of case.
TEST_F(PortalTest, SearchIsACaseInsensitiveSubstringMatchOnTheModel)
{
    const struct
    {
        std::string path;
        std::string modelo;
        std::size_t count;
    } cases[] = {
        {"/velmoranes/get_fichas/", "VX-200", 6},    {"/velmoranes/get_fichas/", "vx-2", 6},
        {"/velmoranes/get_fichas/", "Tr-", 12},      {"/velmoranes/get_fichas/", "guia rapida", 6},
        {"/velmoranes/get_fichas/", "no existe", 0}, {"/velmoranes/get_imagenes/", "mk-4", 2},
        {"/velmoranes/get_imagenes/", "IMG", 12},
    };
    for (const auto &c : cases) {
        const auto names = entryNames(get(c.path + segment(c.modelo), "user"));
        EXPECT_EQ(names.size(), c.count) << c.path << c.modelo;
        for (const std::string &name : names) {
            EXPECT_TRUE(QString::fromStdString(name).contains(QString::fromStdString(c.modelo),
                                                              Qt::CaseInsensitive))
                << name;
        }
    }
    // The sample catalogue: at least 30 sheets over several models.
    const auto all = entryNames(get("/velmoranes/get_fichas/FT-", "user"));
    EXPECT_GE(all.size(), 30U);
    std::set<std::string> models;
    // Searching for '-' from index 3 finds the dash after the model: in "FT-VX-200-Ficha.pdf" it
    // stops at index 5, so the key is "FT-VX".
    for (const std::string &name : all)
        models.insert(name.substr(0, name.find('-', 3)));
    EXPECT_GE(models.size(), 4U);
}

// The space and the accented letter in two names go through segment. Content-Length must equal the
// received body length, and each body must begin with its type's magic bytes.
TEST_F(PortalTest, DownloadsDeliverTheFiles)
{
    const struct
    {
        std::string path;
        std::string contentType;
        std::string magic;
    } cases[] = {
        {"/velmoranes/get_ficha/" + segment("FT-VX-200-Guia rapida.pdf"), "application/pdf",
         "%PDF-"},
        {"/velmoranes/get_ficha/" + segment("FT-AL-900-Garantía.pdf"), "application/pdf", "%PDF-"},
        {"/velmoranes/get_imagen/IMG-VX-200-frente.png", "image/png", "\x89PNG"},
        {"/velmoranes/get_imagen/IMG-TR-10-lateral.jpg", "image/jpeg", "\xFF\xD8\xFF"},
        {"/velmoranes/get_flyer/FLY-01-Primavera.pdf", "application/pdf", "%PDF-"},
        {"/velmoranes/get_flyer/FLY-05-Navidad.png", "image/png", "\x89PNG"},
        {"/velmoranes/get_factura_pdf/03/07/A1203", "application/pdf", "%PDF-"},
        {"/velmoranes/get_factura_xml/03/07/A1203", "application/xml", "<?xml"},
    };
    for (const auto &c : cases) {
        const auto result = get(c.path, "user");
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, 200) << c.path;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.contentType) << c.path;
        EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(result->body.size()));
        EXPECT_EQ(result->body.substr(0, c.magic.size()), c.magic) << c.path;
    }
}

// Encoded slashes (%2F) and dots (%2E) decode into traversal. Each must get the same 404 with
// detail as a plain missing file, whatever the route.
TEST_F(PortalTest, MissingFilesAndEncodedTraversalAre404)
{
    const std::string paths[] = {
        "/velmoranes/get_ficha/no-existe.pdf",
        "/velmoranes/get_ficha/..%2Fusers.json",
        "/velmoranes/get_ficha/..%2F..%2Fusers.json",
        "/velmoranes/get_ficha/%2E%2E",
        "/velmoranes/get_preview/..%2F..%2F..%2Fusers.json",
        "/velmoranes/get_flyer_preview/%2Fetc%2Fpasswd",
        "/velmoranes/get_factura_xml/03/21/NV88", // sales notes have no XML
        "/velmoranes/get_factura_pdf/..%2F..%2F/07/A1203",
        "/velmoranes/get_factura_pdf/03/07/A1300", // no such invoice on that date
    };
    for (const std::string &path : paths)
        expectDetail(get(path, "user"), 404, path);
}

TEST_F(PortalTest, FlyerPagesWalkTheTwentyFiveFlyers)
{
    const auto all = entryNames(get("/velmoranes/get_flyers", "user"));
    ASSERT_EQ(all.size(), 25U);
    std::vector<std::string> walked;
    // 25 flyers in pages of 10: offsets 0, 10, 20 and 30 give 10, 10, 5 and 0 names. Joined in
    // order, the pages must equal the unpaged list.
    const std::pair<int, std::size_t> pages[] = {{0, 10}, {10, 10}, {20, 5}, {30, 0}};
    for (const auto &[offset, size] : pages) {
        const auto page = entryNames(
            get("/velmoranes/get_flyers?limit=10&offset=" + std::to_string(offset), "user"));
        EXPECT_EQ(page.size(), size) << "offset " << offset;
        walked.insert(walked.end(), page.begin(), page.end());
    }
    EXPECT_EQ(walked, all);
    // A negative limit, a non-numeric offset and a zero limit are each 400.
    for (const std::string query : {"limit=-1&offset=0", "limit=10&offset=x", "limit=0"})
        expectDetail(get("/velmoranes/get_flyers?" + query, "user"), 400, query);
}

TEST_F(PortalTest, InvoicesByRfcAndMonth)
{
    const std::string rfc = "DBA010203AB4";
    const auto all = get("/velmoranes/get_facturas/" + rfc + "/todos", "user");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->status, 200);
    EXPECT_EQ(all->get_header_value("Content-Type"), "application/json");
    const QJsonArray invoices = json(all).array();
    ASSERT_GE(invoices.size(), 6);
    std::set<QString> keys;
    std::set<QString> statuses;
    for (const QJsonValue &value : invoices) {
        const QJsonObject invoice = value.toObject();
        for (const QString &key : {u"cve_factu"_s, u"no_fac"_s, u"falta_fac"_s, u"status_fac"_s})
            EXPECT_TRUE(invoice.value(key).isString()) << key.toStdString();
        EXPECT_TRUE(invoice.value(u"total_fac"_s).isDouble());
        // The date the invoice screen parses for the month and day of the downloads.
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"_s)
                        .match(invoice.value(u"falta_fac"_s).toString())
                        .hasMatch());
        keys.insert(invoice.value(u"cve_factu"_s).toString());
        statuses.insert(invoice.value(u"status_fac"_s).toString());
    }
    EXPECT_TRUE(keys.contains(u"NV"_s));
    // " Pagada " with blanks is expected as a status of its own, so values must come through
    // untrimmed.
    for (const QString &status : {u"Pagada"_s, u" Pagada "_s, u"Cancelada"_s})
        EXPECT_TRUE(statuses.contains(status)) << status.toStdString();
    // Every amount keeps its fraction on the wire, also whole ones.
    const QString raw = QString::fromStdString(all->body);
    // Counted in the raw text, because QJsonDocument would read 1000000 and 1000000.00 alike:
    // every total must carry a decimal point.
    EXPECT_EQ(raw.count(QRegularExpression(u"\"total_fac\":-?\\d+\\.\\d+[,}]"_s)), invoices.size());
    for (const QString &total : {u"1234.50"_s, u"1000000.00"_s, u"250.00"_s})
        EXPECT_TRUE(raw.contains(total)) << total.toStdString();

    const struct
    {
        std::string mes;
        std::size_t count;
    } months[] = {{"01", 1}, {"03", 2}, {"07", 0}, {"11", 1}};
    std::size_t summed = 0;
    for (const auto &month : months) {
        const auto result = get("/velmoranes/get_facturas/" + rfc + "/" + month.mes, "user");
        ASSERT_TRUE(result);
        EXPECT_EQ(json(result).array().size(), static_cast<qsizetype>(month.count)) << month.mes;
        for (const QJsonValue &value : json(result).array())
            EXPECT_EQ(value.toObject().value(u"falta_fac"_s).toString().mid(5, 2).toStdString(),
                      month.mes);
        summed += month.count;
    }
    EXPECT_LE(summed, static_cast<std::size_t>(invoices.size()));

    // A distributor sees only its own RFC; staff may look up any customer.
    EXPECT_NE(get("/velmoranes/get_facturas/CNO150630QX2/todos", "user")->status, 200);
    EXPECT_EQ(json(get("/velmoranes/get_facturas/CNO150630QX2/todos", "interno")).array().size(),
              3);
    expectDetail(get("/velmoranes/get_facturas/" + rfc + "/13", "user"), 400, "month 13");
}

TEST_F(PortalTest, StaffCallsRefuseDistributorsAndChangeNothing)
{
    const std::string user = token("user");
    const std::string archive = makeZip({{"FT-ROLE-1.pdf", kPdf}});
    // Each of these calls comes from a distributor. The last two try to create an admin and to
    // promote the distributor, and each must still get 403.
    const httplib::Result results[] = {
        upload(*m_client, "/velmoranes/upload-zip", user, archive),
        upload(*m_client, "/velmoranes/upload-images-zip", user, archive),
        upload(*m_client, "/velmoranes/upload-flyers-zip", user, archive),
        m_client->Delete("/velmoranes/delete/FLY-01-Primavera.pdf", bearer(user)),
        m_client->Get("/users/get_all_users_portal", bearer(user)),
        m_client->Get("/users/get_user_portal/1", bearer(user)),
        m_client->Post(
            "/users/insert_user_portal", bearer(user),
            R"({"usuario":"x@x.example","password":"x","nombre":"x","role":"admin","rfc":"X"})",
            "application/json"),
        m_client->Put(
            "/users/update_portal", bearer(user),
            R"({"usuario":"cliente@pruebas.example","password":"x","nombre":"x","role":"admin"})",
            "application/json"),
        m_client->Delete("/users/delete_portal/1", bearer(user)),
    };
    for (std::size_t i = 0; i < std::size(results); ++i)
        expectDetail(results[i], 403, "staff call #" + std::to_string(i));

    // Nothing changed: no FT-ROLE sheet, still 25 flyers, and still just the seed's accounts.
    EXPECT_TRUE(entryNames(get("/velmoranes/get_fichas/FT-ROLE", "user")).empty());
    EXPECT_EQ(entryNames(get("/velmoranes/get_flyers", "user")).size(), 25U);
    const auto users = get("/users/get_all_users_portal", "admin");
    EXPECT_EQ(json(users).array().size(), static_cast<qsizetype>(testAccounts().size()));
    // The refused update did not promote the distributor.
    EXPECT_EQ(token("user"), user);
    // The distributor's own session still gets 403 on a staff call, so its role did not change.
    EXPECT_EQ(get("/users/get_all_users_portal", "user")->status, 403);
}

TEST_F(PortalTest, LogHasOneLinePerRequestWithoutSecrets)
{
    // The space in the path must appear in the log as "log%20marker", followed by the status.
    const auto before = get("/velmoranes/get_fichas/" + segment("log marker"), "user");
    ASSERT_TRUE(before);
    // The server logs after it has answered: give the line a moment to reach the file.
    QByteArray text;
    // Polls the log up to 100 times, 20 ms apart, about 2 s. The log must contain neither a seed
    // password nor a token.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile log(s_dir->filePath(u"server.log"_s));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        text = log.readAll();
        if (text.contains("GET /velmoranes/get_fichas/log%20marker 200"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(text.contains("GET /velmoranes/get_fichas/log%20marker 200"));
    for (const auto &account : testAccounts())
        EXPECT_FALSE(text.contains(QByteArray::fromStdString(account.password)));
    for (const auto &[role, token] : s_tokens)
        EXPECT_FALSE(text.contains(QByteArray::fromStdString(token))) << role;
}

// Sixteen clients that trickle their headers a byte at a time, each byte well within the read
// time-out, hold a worker each. Everyone else is still answered at once. (Held for 6 s: longer
// than the read time-out, which shows that the connections are really held, not timed out.)
TEST_F(PortalTest, SlowClientsDoNotStarveTheOthers)
{
    // Each connection sends a request line, a Host header and a header name with a partial value,
    // but never the blank line that ends the headers, so the server keeps waiting on each one.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(s_server->port()));
        ASSERT_TRUE(slow.back()->isOpen());
        ASSERT_TRUE(
            slow.back()->send("GET /velmoranes/get_flyers HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    }
    const auto holdUntil = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    int answered = 0;
    while (std::chrono::steady_clock::now() < holdUntil) {
        // One byte per round, roughly every 700 ms, keeps each header alive. A failed send means
        // the server dropped the connection.
        for (auto &connection : slow)
            EXPECT_TRUE(connection->send("a")) << "the server dropped a slow client early";
        // Three ordinary requests per round, each from a new client with 3 s limits. Three rounds
        // already give the nine answers expected within the 6 s.
        for (int i = 0; i < 3; ++i) {
            httplib::Client client("127.0.0.1", s_server->port());
            // A starved server would not answer before the slow clients let go (6 s); a few
            // seconds of patience keep a sanitizer build on a busy machine from looking starved.
            client.set_connection_timeout(3, 0);
            client.set_read_timeout(3, 0);
            const auto result = client.Get("/velmoranes/get_flyers", bearer(token("user")));
            ASSERT_TRUE(result) << "no answer while slow clients are connected";
            EXPECT_EQ(result->status, 200);
            ++answered;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    EXPECT_GE(answered, 9);
    // The slow clients were held, not dropped, the whole time.
    for (auto &connection : slow) {
        // After the hold, each slow connection must be both open (the 1 ms read times out rather
        // than seeing a close) and silent.
        EXPECT_FALSE(connection->read(std::chrono::milliseconds(1)));
        EXPECT_TRUE(connection->received().empty());
    }
}

// A body the server is going to refuse is not read: the answer comes at once and the connection
// is closed, even while the client keeps sending.
TEST_F(PortalTest, RefusedBodiesAreNotRead)
{
    const std::string admin = "Authorization: Bearer " + token("admin") + "\r\n";
    const std::string user = "Authorization: Bearer " + token("user") + "\r\n";
    // Each case sends only headers that announce a body far larger than the test will ever send: 1
    // GiB, an open-ended chunked body, or a length past a cap. The server must answer the given
    // status with a detail and close.
    const struct
    {
        std::string name;
        std::string head;
        std::string status;
    } cases[] = {
        {"upload without a token",
         "POST /velmoranes/upload-zip HTTP/1.1\r\nContent-Type: multipart/form-data; "
         "boundary=x\r\nContent-Length: 1073741824\r\n",
         "401"},
        {"upload with a forged token",
         "POST /velmoranes/upload-zip HTTP/1.1\r\nAuthorization: Bearer abc\r\n"
         "Content-Length: 1073741824\r\n",
         "401"},
        {"upload by a distributor",
         "POST /velmoranes/upload-flyers-zip HTTP/1.1\r\n" + user
             + "Content-Length: 1073741824\r\n",
         "403"},
        {"chunked upload without a token",
         "POST /velmoranes/upload-images-zip HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", "401"},
        {"login form past its cap",
         "POST /login/velmoranes HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 10485760\r\n",
         "413"},
        {"user body past its cap",
         "POST /users/insert_user_portal HTTP/1.1\r\n" + admin
             + "Content-Type: application/json\r\nContent-Length: 1048576\r\n",
         "413"},
        {"unknown path", "PUT /no/existe HTTP/1.1\r\nContent-Length: 1073741824\r\n", "404"},
        {"upload past the cap",
         "POST /velmoranes/upload-zip HTTP/1.1\r\n" + admin
             + "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 9663676416\r\n",
         "413"},
    };
    for (const auto &c : cases) {
        RawConnection connection(s_server->port());
        ASSERT_TRUE(connection.send(c.head + "Host: x\r\n\r\n")) << c.name;
        // For the chunked case, each 1024-byte chunk is framed with its hex size "400" (0x400 =
        // 1024), so the stream stays valid chunked encoding.
        const std::string chunk = c.head.find("chunked") != std::string::npos
            ? "400\r\n" + std::string(1024, 'x') + "\r\n"
            : std::string(1024, 'x');
        bool closed = false;
        // Up to 4 s of sending; reading the whole body would take far longer.
        for (int i = 0; i < 40 && !closed; ++i) {
            connection.send(chunk);
            closed = connection.read(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(closed) << c.name << ": the server kept reading";
        // The first 12 bytes are the status line's start, such as "HTTP/1.1 401".
        EXPECT_EQ(connection.received().substr(0, 12), "HTTP/1.1 " + c.status) << c.name;
        EXPECT_NE(connection.received().find("\"detail\""), std::string::npos) << c.name;
    }
    // A refused request with a small body is still read, so its connection serves the next one.
    RawConnection small(s_server->port());
    // Here the whole 2-byte body is sent. The 401 must come while the connection stays open (the
    // read times out instead of seeing a close), and the same connection must then answer a GET
    // with 200.
    ASSERT_TRUE(small.send(
        "DELETE /users/delete_portal/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"));
    EXPECT_FALSE(small.read(std::chrono::milliseconds(500)));
    EXPECT_EQ(small.received().substr(0, 12), "HTTP/1.1 401");
    ASSERT_TRUE(small.send("GET /velmoranes/get_flyers HTTP/1.1\r\nHost: x\r\n" + user + "\r\n"));
    small.read(std::chrono::milliseconds(500));
    EXPECT_NE(small.received().find("HTTP/1.1 200"), std::string::npos);
}

// Every staff endpoint, for every kind of caller. The requests are harmless (no such flyer, no
// such user, not a ZIP archive), so staff get past the role check and are refused by the handler.
TEST_F(PortalTest, RoleMatrix)
{
    const struct
    {
        std::string method;
        std::string path;
    } endpoints[] = {
        {"POST", "/velmoranes/upload-zip"},        {"POST", "/velmoranes/upload-images-zip"},
        {"POST", "/velmoranes/upload-flyers-zip"}, {"DELETE", "/velmoranes/delete/no-existe.pdf"},
        {"GET", "/users/get_all_users_portal"},    {"GET", "/users/get_user_portal/1"},
        {"POST", "/users/insert_user_portal"},     {"PUT", "/users/update_portal"},
        {"DELETE", "/users/delete_portal/999999"},
    };
    // Flips the last character to 'A' or 'B', so the forged token always differs from the real one
    // yet keeps its length.
    std::string forged = token("admin");
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    // Staff pass the role check and get a handler's 200, 400 or 404. A distributor gets 403, and a
    // missing or forged token gets 401. Any non-200 answer must carry a detail.
    const struct
    {
        std::string caller;
        httplib::Headers headers;
        std::set<int> statuses;
    } callers[] = {
        {"admin", bearer(token("admin")), {200, 400, 404}},
        {"interno", bearer(token("interno")), {200, 400, 404}},
        {"user", bearer(token("user")), {403}},
        {"no token", {}, {401}},
        {"forged token", bearer(forged), {401}},
    };
    for (const auto &endpoint : endpoints) {
        for (const auto &caller : callers) {
            const char *path = endpoint.path.c_str();
            // GET and DELETE go by method. A POST to a path containing "zip" sends a multipart
            // file that is not a ZIP; every other POST, and the PUT, sends "{}".
            httplib::Result result = endpoint.method == "GET" ? m_client->Get(path, caller.headers)
                : endpoint.method == "DELETE" ? m_client->Delete(path, caller.headers)
                : endpoint.path.find("zip") != std::string::npos
                ? m_client->Post(path, caller.headers,
                                 httplib::MultipartFormDataItems {
                                     {"files", "no es un zip", "x.zip", "application/zip"}})
                : endpoint.method == "POST"
                ? m_client->Post(path, caller.headers, "{}", "application/json")
                : m_client->Put(path, caller.headers, "{}", "application/json");
            const std::string context
                = endpoint.method + " " + endpoint.path + " as " + caller.caller;
            ASSERT_TRUE(result) << context;
            EXPECT_TRUE(caller.statuses.contains(result->status))
                << context << ": " << result->status;
            if (result->status != 200)
                expectDetail(result, result->status, context);
        }
    }
}

TEST_F(PortalTest, ControlCharactersAreEscapedInTheLog)
{
    RawConnection connection(s_server->port());
    // The raw target carries ESC, CR, BEL and DEL. The first blank ends it after "FORGED", so the
    // server answers 400, and the expected log line shows ESC and CR as %1B and %0D.
    ASSERT_TRUE(connection.send("GET /velmoranes/get_fichas/ctl\x1b[2Jmark\rFORGED 200\x07\x7f "
                                "HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    connection.read(std::chrono::seconds(1));
    ASSERT_FALSE(connection.received().empty());
    QByteArray text;
    for (int attempt = 0; attempt < 100 && !text.contains("ctl"); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QFile log(s_dir->filePath(u"server.log"_s));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        text = log.readAll();
    }
    // The blank ends the target there; what comes before it is logged, escaped.
    EXPECT_TRUE(text.contains("/ctl%1B[2Jmark%0DFORGED 400\n")) << text.toStdString();
    // No log byte below 0x20 may appear except the line breaks.
    for (const char ch : text)
        EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
}

TEST_F(PortalChangesTest, UploadedArchivesJoinTheCatalogue)
{
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";
    const struct
    {
        std::string endpoint;
        std::string entry;
        std::string content;
        std::string listPath;
        std::string downloadPath;
        std::string previewPath;
    } cases[] = {
        {"/velmoranes/upload-zip", "carpeta/FT-ZQ-900-Nueva.pdf", kPdf,
         "/velmoranes/get_fichas/zq-9", "/velmoranes/get_ficha/", "/velmoranes/get_preview/"},
        {"/velmoranes/upload-images-zip", "IMG-ZQ-900-frente.png", png,
         "/velmoranes/get_imagenes/Zq-900", "/velmoranes/get_imagen/", "/velmoranes/get_imagen/"},
        {"/velmoranes/upload-flyers-zip", "FLY-99-Nuevo.pdf", kPdf, "/velmoranes/get_flyers",
         "/velmoranes/get_flyer/", "/velmoranes/get_flyer_preview/"},
    };
    // Both staff roles upload to each endpoint in turn. The role appended to the content tells the
    // second upload from the first, and a count of 1 shows it replaced the first.
    for (const std::string role : {"admin", "interno"}) {
        for (const auto &c : cases) {
            // The listed name is the entry's base name: "carpeta/FT-ZQ-900-Nueva.pdf" is listed as
            // "FT-ZQ-900-Nueva.pdf".
            const std::string fileName = c.entry.substr(c.entry.rfind('/') + 1);
            const auto result = upload(*m_client, c.endpoint, token(role),
                                       makeZip({{c.entry, c.content + role}}));
            ASSERT_TRUE(result);
            ASSERT_EQ(result->status, 200) << c.endpoint << ": " << result->body;

            const auto listed = get(c.listPath, "user");
            const auto names = entryNames(listed);
            EXPECT_EQ(std::count(names.begin(), names.end(), fileName), 1) << c.listPath;
            const auto download = get(c.downloadPath + segment(fileName), "user");
            ASSERT_TRUE(download);
            EXPECT_EQ(download->body, c.content + role) << "the second upload replaces the first";
            const auto preview
                = m_client->Get((c.previewPath + segment(entryPreviews(listed)[fileName])).c_str());
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->status, 200) << c.previewPath;
            EXPECT_EQ(preview->get_header_value("Content-Type"), "image/png");
        }
    }
}

TEST_F(PortalChangesTest, UnsafeOrInvalidArchivesAreRefusedWholly)
{
    const struct
    {
        std::string name;
        // "parent folder" and "not a pdf" pair a harmless entry with a bad one, so a 400 together
        // with an absent FT-SAFE sheet shows that one bad entry refuses the whole archive. "empty
        // archive" holds only a folder.
        std::string archive;
    } cases[] = {
        {"not a zip", "PK\x03\x04 but nothing after it"},
        {"parent folder", makeZip({{"FT-SAFE-1.pdf", kPdf}, {"../FT-ESCAPE-1.pdf", kPdf}})},
        {"nested parent", makeZip({{"a/../../FT-ESCAPE-2.pdf", kPdf}, {"FT-SAFE-2.pdf", kPdf}})},
        {"absolute", makeZip({{"/tmp/FT-ESCAPE-3.pdf", kPdf}})},
        {"backslash parent", makeZip({{"..\\FT-ESCAPE-4.pdf", kPdf}})},
        {"symlink", makeZip({{"FT-LINK-1.pdf", "../../users.json", true}})},
        {"not a pdf", makeZip({{"FT-SAFE-3.pdf", kPdf}, {"FT-ESCAPE-5.exe", "MZ"}})},
        {"empty archive", makeZip({{"carpeta/", ""}})},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.archive.empty()) << c.name;
        expectDetail(upload(*m_client, "/velmoranes/upload-zip", token("admin"), c.archive), 400,
                     c.name);
    }
    for (const std::string marker : {"FT-SAFE", "FT-ESCAPE", "FT-LINK"})
        EXPECT_TRUE(entryNames(get("/velmoranes/get_fichas/" + marker, "user")).empty()) << marker;
    // Nothing was written anywhere around the data directory either.
    QDirIterator files(s_dir->path(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).fileName();
        EXPECT_FALSE(name.contains(u"ESCAPE"_s) || name.contains(u"SAFE"_s)
                     || name.contains(u"LINK"_s))
            << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(u"/tmp/FT-ESCAPE-3.pdf"_s));
}

// Hand-written archives that lie about themselves. Each is refused whole (400, or 507 where the
// disk is what runs out), and nothing lands in the catalogue or anywhere around the data.
TEST_F(PortalChangesTest, CraftedArchivesAreRefusedAndTouchNothing)
{
    // A folder beside the data directory that the traversal names aim at; its one file must be
    // unchanged at the end.
    const QString canary = s_dir->filePath(u"canario"_s);
    ASSERT_TRUE(QDir().mkpath(canary));
    {
        QFile file(canary + u"/intacto.txt"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("canario");
    }
    // Sorted paths of every file under the suite folder. server.log is left out because the server
    // appends to it during the test.
    const auto listing = [&] {
        QStringList files;
        QDirIterator it(s_dir->path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.removeAll(s_dir->filePath(u"server.log"_s));
        files.sort();
        return files;
    };
    const QStringList before = listing();

    // Two zip64 entries claiming 2^63−1 bytes each sum to 2^64−2, and adding the third's 102 wraps
    // a 64-bit total to 100. The detail must still call the upload too large.
    constexpr std::uint64_t kInt64Max = 0x7FFFFFFFFFFFFFFFULL;
    std::vector<CraftedEntry> tooMany;
    // 10001 entries, one more than ZipArchive::kMaxEntries; the refusal must name the limit.
    for (int i = 0; i <= 10000; ++i)
        tooMany.push_back({"FT-MANY-" + std::to_string(i) + ".pdf", "%PDF-1.4\n"});
    const std::string longName = std::string(240, 'L') + ".pdf"; // 244 bytes: its preview is not
    // The CraftedEntry fields, in order, are name, data, declaredSize, zip64, unixMode and crc; {}
    // keeps a default. The NUL name is built with an explicit length of 29, so the NUL and the
    // "/../" after it stay in the bytes.
    const struct
    {
        std::string name;
        std::string archive;
        std::string detailPart; // what the refusal must be about, when it matters
    } cases[] = {
        {"traversal", craftZip({{"FT-OK-1.pdf", kPdf}, {"../canario/FT-EVIL-1.pdf", kPdf}}), ""},
        {"deep traversal", craftZip({{"a/b/../../../../canario/FT-EVIL-2.pdf", kPdf}}), ""},
        {"absolute", craftZip({{"/tmp/FT-EVIL-3.pdf", kPdf}}), ""},
        {"drive letter", craftZip({{"C:\\FT-EVIL-4.pdf", kPdf}}), ""},
        {"symlink", craftZip({{"FT-EVIL-5.pdf", "../canario", {}, false, 0120777}}), ""},
        {"fifo", craftZip({{"FT-EVIL-6.pdf", "", {}, false, 0010644}}), ""},
        {"NUL in the name", craftZip({{std::string("FT-OK-2.pdf\0/../FT-EVIL-7.pdf", 29), kPdf}}),
         ""},
        {"control character", craftZip({{"FT-EVIL\x1b[2J-8.pdf", kPdf}}), ""},
        {"zip64 sizes that wrap past 2^64",
         craftZip({{"FT-BIG-1.pdf", kPdf, kInt64Max, true},
                   {"FT-BIG-2.pdf", kPdf, kInt64Max, true},
                   {"FT-BIG-3.pdf", kPdf, 102, true}}),
         "demasiado grande"},
        {"one zip64 size past the cap", craftZip({{"FT-BIG-4.pdf", kPdf, kInt64Max, true}}),
         "demasiado grande"},
        {"declared smaller than the data", craftZip({{"FT-LIE-1.pdf", kPdf + kPdf, 10}}), ""},
        {"declared larger than the data", craftZip({{"FT-LIE-2.pdf", kPdf, 5000}}), ""},
        {"wrong CRC", craftZip({{"FT-LIE-3.pdf", kPdf, {}, false, 0100644, 0x12345678U}}), ""},
        {"more than 10,000 entries", craftZip(tooMany), "10000"},
        {"name too long for its preview", craftZip({{longName, kPdf}}), ""},
        {"name too long for the file system", craftZip({{std::string(300, 'N') + ".pdf", kPdf}}),
         ""},
    };
    for (const auto &c : cases) {
        // 507 is accepted as well, for cases where the disk runs out. Where detailPart is given,
        // the body must contain it.
        const auto result = upload(*m_client, "/velmoranes/upload-zip", token("admin"), c.archive);
        ASSERT_TRUE(result) << c.name;
        EXPECT_TRUE(result->status == 400 || result->status == 507)
            << c.name << ": " << result->status << " " << result->body.substr(0, 200);
        expectDetail(result, result->status, c.name);
        EXPECT_NE(result->body.find(c.detailPart), std::string::npos)
            << c.name << ": " << result->body.substr(0, 200);
    }
    // The same files must exist before and after, and no new ones.
    const QStringList after = listing();
    EXPECT_EQ(after.size(), before.size());
    for (const QString &file : after)
        ASSERT_TRUE(before.contains(file)) << "written: " << file.toStdString();
    QFile intact(canary + u"/intacto.txt"_s);
    ASSERT_TRUE(intact.open(QIODevice::ReadOnly));
    EXPECT_EQ(intact.readAll(), "canario");
    // The data directory's tmp folder must be empty afterwards.
    EXPECT_TRUE(QDir(dataDir() + u"/tmp"_s)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty())
        << "no staging or upload leftovers";
    EXPECT_FALSE(QFile::exists(u"/tmp/FT-EVIL-3.pdf"_s));

    // The same hand-written format is accepted when it tells the truth, at the longest name the
    // catalogue can keep.
    const std::string longest = std::string(239, 'K') + ".pdf";
    const auto accepted = upload(*m_client, "/velmoranes/upload-zip", token("admin"),
                                 craftZip({{longest, kPdf}, {"carpeta/FT-HONEST.pdf", kPdf}}));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200) << accepted->body;
    EXPECT_EQ(entryNames(get("/velmoranes/get_fichas/FT-HONEST", "user")).size(), 1U);
    EXPECT_EQ(entryNames(get("/velmoranes/get_fichas/KKKK", "user")).size(), 1U);
}

TEST_F(PortalChangesTest, DeletingAFlyer)
{
    const std::string nombre = "FLY-23-Envio gratis.pdf";
    const auto before = get("/velmoranes/get_flyers", "interno");
    const std::string preview = entryPreviews(before)[nombre];
    // The flyer's preview name is noted before deleting, so the test can later check that the
    // preview went with it.
    ASSERT_FALSE(preview.empty());

    const auto deleted = m_client->Delete(("/velmoranes/delete/" + segment(nombre)).c_str(),
                                          bearer(token("interno")));
    expectDetail(deleted, 200, "delete");
    const auto after = entryNames(get("/velmoranes/get_flyers", "interno"));
    EXPECT_EQ(after.size() + 1, entryNames(before).size());
    EXPECT_EQ(std::count(after.begin(), after.end(), nombre), 0);
    EXPECT_EQ(m_client->Get(("/velmoranes/get_flyer_preview/" + segment(preview)).c_str())->status,
              404);
    // A second delete of the same flyer is 404.
    expectDetail(m_client->Delete(("/velmoranes/delete/" + segment(nombre)).c_str(),
                                  bearer(token("interno"))),
                 404, "second delete");
}

TEST_F(PortalChangesTest, UserAdministration)
{
    // Exactly six keys: a numeric id plus five strings, so no password or hash may appear in a
    // user object.
    const auto userShape = [](const QJsonObject &user) {
        EXPECT_EQ(user.size(), 6);
        EXPECT_TRUE(user.value(u"id"_s).isDouble());
        for (const QString &key :
             {u"email"_s, u"nombre"_s, u"fecha_alta"_s, u"fecha_mod"_s, u"role"_s})
            EXPECT_TRUE(user.value(key).isString()) << key.toStdString();
    };
    const auto list = get("/users/get_all_users_portal", "admin");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");
    for (const QJsonValue &value : json(list).array())
        userShape(value.toObject());

    const std::string admin = token("admin");
    const std::string body
        = R"({"usuario":"nuevo@pruebas.example","password":"Nuevo#1","nombre":"Nora Nueva","role":"user","rfc":"DBA010203AB4"})";
    const auto created
        = m_client->Post("/users/insert_user_portal", bearer(admin), body, "application/json");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 200) << created->body;
    userShape(json(created).object());
    const qint64 id = json(created).object().value(u"id"_s).toInteger();

    // Sending the accepted body again is the duplicate case. Each refusal must be 400 with a
    // detail.
    const struct
    {
        std::string name;
        std::string body;
    } refusals[] = {
        {"duplicate", body},
        {"missing rfc", R"({"usuario":"b@x.example","password":"p","nombre":"n","role":"user"})"},
        {"unknown role",
         R"({"usuario":"c@x.example","password":"p","nombre":"n","role":"jefe","rfc":"X"})"},
        {"not an object", R"(["usuario"])"},
    };
    for (const auto &r : refusals)
        expectDetail(
            m_client->Post("/users/insert_user_portal", bearer(admin), r.body, "application/json"),
            400, r.name);

    const auto read = get("/users/get_user_portal/" + std::to_string(id), "interno");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    userShape(json(read).object());
    EXPECT_EQ(json(read).object().value(u"nombre"_s).toString(), u"Nora Nueva"_s);
    EXPECT_FALSE(login(*m_client, "nuevo@pruebas.example", "Nuevo#1").empty());

    // The update is keyed by the email in "usuario" and changes name, password and role at once.
    // Afterwards the old password must fail and the new role must apply to a fresh session.
    const auto updated = m_client->Put(
        "/users/update_portal", bearer(admin),
        R"({"usuario":"nuevo@pruebas.example","password":"Otra#2","nombre":"Nora N.","role":"interno"})",
        "application/json");
    ASSERT_TRUE(updated);
    ASSERT_EQ(updated->status, 200) << updated->body;
    userShape(json(updated).object());
    EXPECT_EQ(json(updated).object().value(u"role"_s).toString(), u"interno"_s);
    EXPECT_TRUE(login(*m_client, "nuevo@pruebas.example", "Nuevo#1").empty());
    const std::string changedToken = login(*m_client, "nuevo@pruebas.example", "Otra#2");
    ASSERT_FALSE(changedToken.empty());
    EXPECT_EQ(m_client->Get("/users/get_all_users_portal", bearer(changedToken))->status, 200)
        << "the new role applies at once";

    const std::string path = "/users/delete_portal/" + std::to_string(id);
    expectDetail(m_client->Delete(path.c_str(), bearer(admin)), 200, "delete");
    expectDetail(get("/users/get_user_portal/" + std::to_string(id), "admin"), 404, "read deleted");
    expectDetail(m_client->Delete(path.c_str(), bearer(admin)), 404, "delete again");
    // The deleted account's session ends with it.
    EXPECT_EQ(m_client->Get("/users/get_all_users_portal", bearer(changedToken))->status, 401);
}

// A server of its own: these change the admin accounts and end sessions.
class DemoServerRoles : public ::testing::Test
{
protected:
    // Every test gets its own server and data directory, so admin changes and ended sessions do
    // not leak into other tests.
    void SetUp() override
    {
        ASSERT_TRUE(demo::test::writeTestSeed(m_dir.filePath(u"seed.json"_s)));
        QString error;
        ASSERT_TRUE(m_server.start({u"--data-dir"_s, m_dir.filePath(u"data"_s), u"--seed"_s,
                                    m_dir.filePath(u"seed.json"_s)},
                                   m_dir.filePath(u"server.log"_s), &error))
            << error.toStdString();
        m_client = m_server.client();
    }

    // Sends a full update body keyed by email; the name is always "Cambio".
    httplib::Result put(const std::string &token, const std::string &email,
                        const std::string &password, const std::string &role)
    {
        const QJsonObject body {{u"usuario"_s, QString::fromStdString(email)},
                                {u"password"_s, QString::fromStdString(password)},
                                {u"nombre"_s, u"Cambio"_s},
                                {u"role"_s, QString::fromStdString(role)}};
        return m_client->Put("/users/update_portal", bearer(token),
                             QJsonDocument(body).toJson().toStdString(), "application/json");
    }

    httplib::Result create(const std::string &token, const std::string &email,
                           const std::string &role)
    {
        const QJsonObject body {{u"usuario"_s, QString::fromStdString(email)},
                                {u"password"_s, u"Nueva#123"_s},
                                {u"nombre"_s, u"Nueva"_s},
                                {u"role"_s, QString::fromStdString(role)},
                                {u"rfc"_s, u"ODE900101AB1"_s}};
        return m_client->Post("/users/insert_user_portal", bearer(token),
                              QJsonDocument(body).toJson().toStdString(), "application/json");
    }

    // Returns 0 when the email is not listed, or when the list call is refused and its body is not
    // an array.
    qint64 idOf(const std::string &token, const std::string &email)
    {
        for (const QJsonValue &value :
             json(m_client->Get("/users/get_all_users_portal", bearer(token))).array()) {
            if (value.toObject().value(u"email"_s).toString().toStdString() == email)
                return value.toObject().value(u"id"_s).toInteger();
        }
        return 0;
    }

    // A probe on a staff-only endpoint: 200 for staff, 403 for a distributor, 401 for an ended
    // session.
    int status(const std::string &token)
    {
        return m_client->Get("/users/get_all_users_portal", bearer(token))->status;
    }

    QTemporaryDir m_dir;
    ServerProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(DemoServerRoles, OnlyAnAdminManagesAdminsAndOneAlwaysRemains)
{
    const auto &adminAccount = testAccounts()[0];
    const auto &internoAccount = testAccounts()[1];
    const auto &userAccount = testAccounts()[2];
    const std::string admin = login(*m_client, adminAccount.email, adminAccount.password);
    const std::string interno = login(*m_client, internoAccount.email, internoAccount.password);
    ASSERT_FALSE(admin.empty());
    ASSERT_FALSE(interno.empty());
    // The admin's own delete path, used both for the interno's refused delete and for the admin's
    // refused self-delete.
    const std::string adminPath
        = "/users/delete_portal/" + std::to_string(idOf(admin, adminAccount.email));

    // What an "interno" may not do, each answered 403 with a detail.
    const struct
    {
        std::string name;
        httplib::Result result;
    } refused[] = {
        {"create an admin", create(interno, "otra-jefa@pruebas.example", "admin")},
        {"reset the admin's password", put(interno, adminAccount.email, "Robada#1", "admin")},
        {"demote the admin", put(interno, adminAccount.email, adminAccount.password, "user")},
        {"promote itself", put(interno, internoAccount.email, internoAccount.password, "admin")},
        {"promote a distributor", put(interno, userAccount.email, userAccount.password, "admin")},
        {"delete the admin", m_client->Delete(adminPath.c_str(), bearer(interno))},
    };
    for (const auto &r : refused)
        expectDetail(r.result, 403, r.name);
    // After the refusals, the admin's password still works, the attempted one does not, and the
    // admin the interno tried to create cannot log in.
    EXPECT_FALSE(login(*m_client, adminAccount.email, adminAccount.password).empty())
        << "the admin's password is unchanged";
    EXPECT_TRUE(login(*m_client, adminAccount.email, "Robada#1").empty());
    EXPECT_TRUE(login(*m_client, "otra-jefa@pruebas.example", "Nueva#123").empty());
    // An "interno" still manages everyone else.
    EXPECT_EQ(m_client->Get("/users/get_user_portal/1", bearer(interno))->status, 200);
    ASSERT_EQ(create(interno, "nuevo-interno@pruebas.example", "interno")->status, 200);

    // The last admin can neither demote nor delete itself.
    const std::string selfPath = adminPath;
    // The last admin has the right to do this but is refused anyway, which is why the answer is
    // 400 rather than 403.
    expectDetail(put(admin, adminAccount.email, adminAccount.password, "interno"), 400,
                 "last admin demotes itself");
    expectDetail(m_client->Delete(selfPath.c_str(), bearer(admin)), 400,
                 "last admin deletes itself");
    EXPECT_EQ(status(admin), 200) << "still an admin";

    // With a second admin, the first may step down; the second then is the last one.
    ASSERT_EQ(create(admin, "segunda@pruebas.example", "admin")->status, 200);
    const std::string second = login(*m_client, "segunda@pruebas.example", "Nueva#123");
    // The first admin steps down to interno. Its token now carries that role, so demoting the
    // second admin is 403, and the second, now the only admin, gets 400 when it demotes itself.
    ASSERT_EQ(put(admin, adminAccount.email, adminAccount.password, "interno")->status, 200);
    expectDetail(put(admin, "segunda@pruebas.example", "Nueva#123", "user"), 403,
                 "a former admin demotes the other");
    expectDetail(put(second, "segunda@pruebas.example", "Nueva#123", "interno"), 400,
                 "the new last admin demotes itself");
    // Once promoted back, the first account's old token is admin again, so it may delete the
    // second admin.
    ASSERT_EQ(put(second, adminAccount.email, adminAccount.password, "admin")->status, 200);
    expectDetail(m_client->Delete(("/users/delete_portal/"
                                   + std::to_string(idOf(second, "segunda@pruebas.example")))
                                      .c_str(),
                                  bearer(admin)),
                 200, "an admin deletes another admin");
}

TEST_F(DemoServerRoles, ANewPasswordEndsTheOtherSessions)
{
    const auto &adminAccount = testAccounts()[0];
    const auto &internoAccount = testAccounts()[1];
    const auto &userAccount = testAccounts()[2];
    const std::string admin = login(*m_client, adminAccount.email, adminAccount.password);
    const std::string userA = login(*m_client, userAccount.email, userAccount.password);
    const std::string userB = login(*m_client, userAccount.email, userAccount.password);
    const auto flyers = [&](const std::string &token) {
        return m_client->Get("/velmoranes/get_flyers", bearer(token))->status;
    };
    ASSERT_EQ(flyers(userA), 200);
    ASSERT_EQ(flyers(userB), 200);

    // The same password again changes nothing for open sessions.
    ASSERT_EQ(put(admin, userAccount.email, userAccount.password, "user")->status, 200);
    EXPECT_EQ(flyers(userA), 200);
    ASSERT_EQ(put(admin, userAccount.email, "Otra#2468", "user")->status, 200);
    EXPECT_EQ(flyers(userA), 401);
    EXPECT_EQ(flyers(userB), 401);
    EXPECT_FALSE(login(*m_client, userAccount.email, "Otra#2468").empty());

    // Changing one's own password keeps the session that did it.
    const std::string here = login(*m_client, internoAccount.email, internoAccount.password);
    const std::string elsewhere = login(*m_client, internoAccount.email, internoAccount.password);
    ASSERT_EQ(put(here, internoAccount.email, "Propia#13", "interno")->status, 200);
    EXPECT_EQ(status(here), 200);
    EXPECT_EQ(status(elsewhere), 401);
    EXPECT_EQ(status(admin), 200) << "other accounts keep their sessions";
}

// Repeated failures slow the account's logins down, but the right password still gets in.
TEST_F(DemoServerRoles, RepeatedFailuresSlowLoginsWithoutLockingOut)
{
    const auto &account = testAccounts()[2];
    // Five wrong passwords for one account; the right one then succeeds but takes at least 950 ms.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(login(*m_client, account.email, "mal-" + std::to_string(i)).empty());
    const auto timed = [&](const std::string &email, const std::string &password) {
        const auto started = std::chrono::steady_clock::now();
        const std::string token = login(*m_client, email, password);
        return std::pair(!token.empty(), std::chrono::steady_clock::now() - started);
    };
    const auto [signedIn, waited] = timed(account.email, account.password);
    EXPECT_TRUE(signedIn);
    EXPECT_GE(waited, std::chrono::milliseconds(950));
    // Typed differently, it is still the same account.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(login(*m_client, " CLIENTE@pruebas.example", "mal").empty());
    EXPECT_GE(timed(account.email, "mal").second, std::chrono::milliseconds(950));
    // Another account is not slowed, and a success clears the record.
    EXPECT_LT(timed(testAccounts()[1].email, testAccounts()[1].password).second,
              std::chrono::milliseconds(950));
    EXPECT_TRUE(timed(account.email, account.password).first);
    EXPECT_LT(timed(account.email, account.password).second, std::chrono::milliseconds(950));
}

// kill -9 at random moments while accounts are created: the account file is always valid and
// holds every account whose creation was answered 200.
TEST(DemoServerData, KillNineNeverLosesAConfirmedAccount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(demo::test::writeTestSeed(dir.filePath(u"seed.json"_s)));
    const QStringList arguments
        = {u"--data-dir"_s, dir.filePath(u"data"_s), u"--seed"_s, dir.filePath(u"seed.json"_s)};
    const auto &admin = testAccounts().front();
    // A fixed seed keeps the kill delays the same from run to run.
    std::mt19937 random(20240607);
    std::set<std::string> confirmed;
    int created = 0;
    for (int round = 0; round < 4; ++round) {
        ServerProcess server;
        QString error;
        ASSERT_TRUE(server.start(arguments, dir.filePath(u"%1.log"_s.arg(round)), &error))
            << "round " << round << ": " << error.toStdString();
        auto client = server.client();
        const std::string token = login(*client, admin.email, admin.password);
        ASSERT_FALSE(token.empty());
        std::atomic<bool> stop = false;
        // Keeps creating accounts until told to stop or until a request fails once the server is
        // gone. The 5 s read limit bounds each wait, and created keeps counting across rounds, so
        // emails never repeat.
        std::thread writer([&] {
            auto own = server.client();
            own->set_read_timeout(5, 0);
            while (!stop) {
                const std::string email = "k" + std::to_string(created++) + "@pruebas.example";
                const auto result = own->Post(
                    "/users/insert_user_portal", bearer(token),
                    R"({"usuario":")" + email
                        + R"(","password":"Kill#1","nombre":"K","role":"user","rfc":"X"})",
                    "application/json");
                if (!result)
                    break;
                // Only accounts answered 200 are expected to survive the kill.
                if (result->status == 200)
                    confirmed.insert(email);
            }
        });
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(150, 600)(random)));
        // Killing before setting the flag lets the writer end on a failed request; join makes
        // confirmed safe to read.
        server.kill();
        stop = true;
        writer.join();

        // After every kill the account file must still parse as an object and list every confirmed
        // email.
        QFile file(dir.filePath(u"data/users.json"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError parseError;
        const QJsonDocument stored = QJsonDocument::fromJson(file.readAll(), &parseError);
        ASSERT_TRUE(stored.isObject())
            << "round " << round << ": " << parseError.errorString().toStdString();
        std::set<std::string> emails;
        for (const QJsonValue &value : stored.object().value(u"users"_s).toArray())
            emails.insert(value.toObject().value(u"email"_s).toString().toStdString());
        for (const std::string &email : confirmed)
            EXPECT_TRUE(emails.contains(email)) << "round " << round << ": lost " << email;
    }
    // Checked once over all four rounds, since a single short round may confirm nothing.
    EXPECT_GE(confirmed.size(), 1U) << "the rounds should have confirmed some accounts";
}

TEST(DemoServerData, AccountsPersistHashedAcrossRestarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(demo::test::writeTestSeed(dir.filePath(u"seed.json"_s)));
    const QStringList arguments
        = {u"--data-dir"_s, dir.filePath(u"data"_s), u"--seed"_s, dir.filePath(u"seed.json"_s)};
    const auto &admin = testAccounts().front();
    {
        ServerProcess server;
        QString error;
        ASSERT_TRUE(server.start(arguments, dir.filePath(u"1.log"_s), &error))
            << error.toStdString();
        auto client = server.client();
        const std::string token = login(*client, admin.email, admin.password);
        const auto created = client->Post(
            "/users/insert_user_portal", bearer(token),
            R"({"usuario":"persiste@pruebas.example","password":"Dura#123","nombre":"P","role":"user","rfc":"X"})",
            "application/json");
        ASSERT_TRUE(created);
        ASSERT_EQ(created->status, 200);
        // stop returns stdout after the listening line, which must be empty.
        EXPECT_TRUE(server.stop().isEmpty()) << "stdout holds the listening line only";
    }
    QFile users(dir.filePath(u"data/users.json"_s));
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    const QByteArray stored = users.readAll();
    // The stored file must hold "pbkdf2-sha256$" hashes and none of the clear-text passwords, new
    // or seeded.
    EXPECT_TRUE(stored.contains("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("Dura#123"));
    for (const auto &account : testAccounts())
        EXPECT_FALSE(stored.contains(QByteArray::fromStdString(account.password)));

    ServerProcess again;
    QString error;
    ASSERT_TRUE(again.start(arguments, dir.filePath(u"2.log"_s), &error)) << error.toStdString();
    auto client = again.client();
    // The restarted server accepts the stored password, and a fresh login is used for the flyers
    // because earlier tokens were not kept.
    EXPECT_FALSE(login(*client, "persiste@pruebas.example", "Dura#123").empty());
    // Tokens do not survive a restart; the catalogue does.
    EXPECT_EQ(entryNames(client->Get("/velmoranes/get_flyers",
                                     bearer(login(*client, admin.email, admin.password))))
                  .size(),
              25U);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object exists for the whole run, for the Qt classes the tests use.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
