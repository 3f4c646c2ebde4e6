#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <httplib.h>

#include <memory>
#include <string>

namespace demo::test {

// The real server binary in a child process on a free loopback port.
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts with --port 0 and the given extra arguments; waits for the "listening on" line.
    bool start(const QStringList &arguments, const QString &stderrFile, QString *error);
    // Stops with SIGTERM; returns whatever the server printed on stdout after its first line.
    QByteArray stop();
    // Ends it with SIGKILL, as a crash or a power cut would.
    void kill();

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString firstLine() const { return m_firstLine; }
    [[nodiscard]] std::unique_ptr<httplib::Client> client() const;

private:
    QProcess m_process;
    int m_port = 0;
    QString m_firstLine;
};

// A throw-away seed with one account per role, so tests never depend on the demo passwords.
struct TestAccount
{
    std::string email;
    std::string password;
    std::string role;
    std::string rfc;
};

[[nodiscard]] const std::vector<TestAccount> &testAccounts();
bool writeTestSeed(const QString &path);

} // namespace demo::test
