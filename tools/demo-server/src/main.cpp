// portal-demo-server: a stand-in for the portal's HTTP server, for running and demonstrating the
// desktop client without the real back end.

#include "catalogue.h"
#include "invoices.h"
#include "portal_server.h"
#include "sample_content.h"
#include "user_store.h"
#include <pthread.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// A new or empty data directory gets this file only after all sample content is written, so its
// presence marks a directory this server filled completely.
const QString kMarkerFile = u".portal-demo-server"_s;

// Prints the message and exits with status 2, which sets startup errors apart from the status 1
// returned when listening fails.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "portal-demo-server: %s\n", qPrintable(message));
    std::exit(2);
}

// Returns the first candidate that exists; when none does, the first one anyway, so the help text
// still names a path.
QString defaultSeedPath()
{
    // Beside the binary in a build tree, under share/ once installed.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {appDir + u"/seed/users.json"_s,
                                    appDir + u'/' + QString::fromUtf8(PORTAL_DEMO_SEED_RELATIVE)};
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(candidates.first());
}

// Builds the account list appended to --help from the seed's users array; a seed that is not JSON
// or lacks that array yields the heading alone.
QString accountsHelp(const QString &seedPath)
{
    QFile file(seedPath);
    if (!file.open(QIODevice::ReadOnly))
        return u"\nDemo accounts: the seed file %1 cannot be read.\n"_s.arg(seedPath);
    QString text = u"\nDemo accounts created on a new data directory (from %1):\n"_s.arg(seedPath);
    const QJsonArray users
        = QJsonDocument::fromJson(file.readAll()).object().value(u"users"_s).toArray();
    for (const QJsonValue &value : users) {
        const QJsonObject user = value.toObject();
        text += u"  %1  password %2  role %3  RFC %4\n"_s.arg(
            user.value(u"email"_s).toString(), user.value(u"password"_s).toString(),
            user.value(u"role"_s).toString(), user.value(u"rfc"_s).toString());
    }
    return text;
}

// Hidden and system entries count too, so a directory holding only a dotfile is not treated as
// empty.
bool isEmptyDirectory(const QString &path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                              | QDir::System);
}

} // namespace

int main(int argc, char *argv[])
{
    // The server draws previews with QPainter (fonts need a QGuiApplication) but never shows a
    // window.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // Termination signals are taken by one waiting thread, which stops the server cleanly so that
    // a temporary data directory is removed. Block them before any other thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is inherited by every thread created later, including the server's workers, so only
    // the sigwait below ever receives SIGINT or SIGTERM.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a peer that has closed then fails with an error instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"portal-demo-server"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Demo portal server: serves the catalogue, flyer, invoice, upload and user endpoints the "
        "desktop client uses, with generated sample content. With --port 0 it picks a free port. "
        "It prints one line on standard output once it accepts connections:\n"
        "  listening on http://HOST:PORT/\n"
        "and logs one line per request on standard error."_s);
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption portOption(
        u"port"_s, u"TCP port (default 8000); 0 picks a free one."_s, u"port"_s, u"8000"_s);
    const QCommandLineOption hostOption(u"host"_s, u"Address to listen on (default 127.0.0.1)."_s,
                                        u"host"_s, u"127.0.0.1"_s);
    const QCommandLineOption dataOption(
        u"data-dir"_s,
        u"Data directory. A new or empty one is filled with sample content and the seed's "
        "accounts; default: a fresh temporary directory, removed on exit."_s,
        u"dir"_s);
    const QCommandLineOption seedOption(
        u"seed"_s,
        u"Accounts for a new data directory (JSON). Default: %1"_s.arg(defaultSeedPath()),
        u"file"_s);
    parser.addOptions({helpOption, portOption, hostOption, dataOption, seedOption});
    parser.process(app);

    const QString seedPath
        = parser.isSet(seedOption) ? parser.value(seedOption) : defaultSeedPath();
    // Help is handled here rather than by the parser, so the seed's accounts can follow the option
    // list.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText() + accountsHelp(seedPath)), stdout);
        return 0;
    }
    bool portOk = false;
    // toInt rejects text such as 8o00; the range check rejects negatives and values like 70000.
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535)
        fail(u"--port needs a number from 0 to 65535"_s);
    const QString host = parser.value(hostOption);

    std::unique_ptr<QTemporaryDir> temporaryData;
    QString dataDir;
    // An explicit directory is created if needed and kept; otherwise a QTemporaryDir is made,
    // deleted with its contents when temporaryData goes out of scope at the end of main.
    if (parser.isSet(dataOption)) {
        dataDir = QDir(parser.value(dataOption)).absolutePath();
        if (!QDir().mkpath(dataDir))
            fail(u"cannot create the data directory %1"_s.arg(dataDir));
    } else {
        temporaryData
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/portal-demo-XXXXXX"_s);
        if (!temporaryData->isValid())
            fail(u"cannot create a temporary data directory"_s);
        dataDir = temporaryData->path();
    }

    demo::UserStore users(dataDir + u"/users.json"_s);
    demo::Catalogue catalogue(dataDir);
    demo::InvoiceBook invoices(dataDir);
    QString error;
    const QString marker = dataDir + u'/' + kMarkerFile;
    // A marker means an earlier run finished seeding, so the existing data is loaded and --seed
    // has nothing to apply to.
    if (QFileInfo::exists(marker)) {
        if (parser.isSet(seedOption))
            std::fprintf(stderr, "portal-demo-server: existing data directory, --seed ignored\n");
        if (!catalogue.ensureLayout(&error) || !users.load(&error) || !invoices.load(&error))
            fail(error);
        // Leftovers of uploads interrupted by a crash.
        QDir(dataDir + u"/tmp"_s).removeRecursively();
        // Run once more after the tmp removal, so the layout is complete before any request is
        // served.
        if (!catalogue.ensureLayout(&error))
            fail(error);
    } else {
        // Never scatter demo files into a directory that holds something else.
        if (!isEmptyDirectory(dataDir))
            fail(u"%1 is neither empty nor a demo data directory"_s.arg(dataDir));
        std::fprintf(stderr, "portal-demo-server: generating sample content in %s\n",
                     qPrintable(dataDir));
        if (!catalogue.ensureLayout(&error) || !users.importSeed(seedPath, &error)
            || !demo::generateSampleContent(catalogue, invoices, &error))
            fail(error);
        // Written last and through QSaveFile: if seeding fails midway, the directory is left
        // non-empty without a marker, and the next run refuses it instead of loading partial data.
        QSaveFile markerFile(marker);
        if (!markerFile.open(QIODevice::WriteOnly) || markerFile.write("{\"format\":1}\n") < 0
            || !markerFile.commit())
            fail(u"cannot write %1"_s.arg(marker));
    }

    demo::PortalServer server(users, catalogue, invoices);
    // With port 0 the bound port is the one the system chose, which is why boundPort, not port, is
    // printed.
    const int boundPort = server.bind(host.toStdString(), port);
    if (boundPort <= 0)
        fail(u"cannot listen on %1 port %2"_s.arg(host).arg(port));

    // The thread takes the signal set by value and the server by reference; stop() makes listen()
    // return, and main then unwinds, removing a temporary data directory.
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    }).detach();

    // IPv6 literals need brackets in a URL, e.g. ::1 becomes [::1].
    const QString urlHost = host.contains(u':') ? u'[' + host + u']' : host;
    std::fprintf(stderr, "portal-demo-server: data directory %s\n", qPrintable(dataDir));
    // The one line on standard output; scripts read the port from it.
    std::printf("listening on http://%s:%d/\n", qPrintable(urlHost), boundPort);
    // Flushed at once because standard output into a pipe is fully buffered, and a reading script
    // would otherwise wait.
    std::fflush(stdout);

    // Blocks until stop() is called from the signal thread.
    const bool ok = server.listen();
    std::fprintf(stderr, "portal-demo-server: stopped\n");
    return ok ? 0 : 1;
}
