/*
 * Runs the real server binary as a child process for integration tests. start launches it on an
 * OS-chosen port and reads that port back from its first stdout line. client returns HTTP clients
 * aimed at that port, and stop or kill end the process; the destructor calls stop. writeTestSeed
 * writes testAccounts in the seed's JSON shape, with clear-text passwords.
 */
#include "server_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace demo::test {

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const QStringList &arguments, const QString &stderrFile, QString *error)
{
    m_process.setProgram(QString::fromUtf8(PORTAL_DEMO_SERVER_BINARY));
    // Port 0 lets the OS pick a free port, which the server reports in its first line.
    m_process.setArguments(QStringList {u"--port"_s, u"0"_s} + arguments);
    // A file, not a pipe: nobody drains a pipe while the tests run, and the log is checked later.
    m_process.setStandardErrorFile(stderrFile);
    m_process.start();
    if (!m_process.waitForStarted()) {
        *error = m_process.errorString();
        return false;
    }
    // Generous bound for a loaded machine; this is a start-up guard, not a timing check.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(120000)) {
            *error = u"no listening line; exit code %1"_s.arg(m_process.exitCode());
            return false;
        }
    }
    m_firstLine = QString::fromUtf8(m_process.readLine());
    static const QRegularExpression line(u"^listening on http://127\\.0\\.0\\.1:(\\d+)/\\n$"_s);
    const auto match = line.match(m_firstLine);
    if (!match.hasMatch()) {
        *error = u"unexpected first line: %1"_s.arg(m_firstLine);
        return false;
    }
    m_port = match.captured(1).toInt();
    return m_port > 0;
}

QByteArray ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return {};
    // SIGTERM first, then SIGKILL if the process has not exited after 60 s. The returned stdout
    // excludes the first line, which start already consumed.
    m_process.terminate();
    if (!m_process.waitForFinished(60000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    return m_process.readAllStandardOutput();
}

void ServerProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

std::unique_ptr<httplib::Client> ServerProcess::client() const
{
    // Each call builds a new client, so every test or thread keeps its own connection state.
    auto client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    // Paths are percent-encoded by the tests themselves, exactly as the desktop client does.
    client->set_url_encode(false);
    client->set_read_timeout(120, 0);
    return client;
}

const std::vector<TestAccount> &testAccounts()
{
    static const std::vector<TestAccount> accounts = {
        {"jefa@pruebas.example", "Jefa 12345", "admin", "ODE900101AB1"},
        {"staff@pruebas.example", "Staff#987", "interno", "ODE900101AB1"},
        {"cliente@pruebas.example", "Cli#2468", "user", "DBA010203AB4"},
    };
    return accounts;
}

bool writeTestSeed(const QString &path)
{
    QJsonArray users;
    for (const TestAccount &account : testAccounts()) {
        users.append(QJsonObject {{u"email"_s, QString::fromStdString(account.email)},
                                  {u"password"_s, QString::fromStdString(account.password)},
                                  {u"nombre"_s, u"Cuenta de prueba"_s},
                                  {u"role"_s, QString::fromStdString(account.role)},
                                  {u"rfc"_s, QString::fromStdString(account.rfc)},
                                  {u"razon"_s, u"Pruebas S.A."_s}});
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(QJsonObject {{u"users"_s, users}}).toJson()) > 0;
}

} // namespace demo::test
