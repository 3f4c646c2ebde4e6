#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace demo {

struct UserRecord
{
    qint64 id = 0;
    QString email;
    QString nombre;
    QString razon;
    QString rfc;
    QString role;
    QString passwordHash;
    QString fechaAlta;
    QString fechaMod;

    [[nodiscard]] bool isStaff() const { return role == u"admin" || role == u"interno"; }
    [[nodiscard]] bool isAdmin() const { return role == u"admin"; }
};

// What a write operation reports back to the HTTP layer.
struct StoreResult
{
    int status = 200;
    QString detail;
    std::optional<UserRecord> user;
};

struct NewUser
{
    QString email;
    QString password;
    QString nombre;
    QString role;
    QString rfc;
};

struct ChangedUser
{
    QString email;
    QString password;
    QString nombre;
    QString role;
};

// Portal accounts, kept in one JSON file that is replaced atomically on every change, plus the
// bearer tokens issued at login (memory only: a restart signs everybody out).
class UserStore
{
public:
    explicit UserStore(QString filePath);

    // Reads the account file; false with a reason when it is missing or unreadable.
    bool load(QString *error);
    // Creates the account file from a seed file (clear-text passwords are hashed here).
    bool importSeed(const QString &seedPath, QString *error);

    [[nodiscard]] std::optional<UserRecord> authenticate(const QString &email,
                                                         const QString &password);
    [[nodiscard]] QString issueToken(qint64 userId);
    [[nodiscard]] std::optional<UserRecord> userForToken(const QString &token);

    [[nodiscard]] std::vector<UserRecord> users();
    [[nodiscard]] std::optional<UserRecord> user(qint64 id);
    // Changes on behalf of a signed-in staff member. Only an admin creates, changes or deletes an
    // admin account or gives the admin role, and the last admin is never removed or demoted.
    StoreResult create(const NewUser &newUser, qint64 actingUserId);
    // A new password ends the user's other sessions (all but actingToken's).
    StoreResult update(const ChangedUser &change, qint64 actingUserId, const QString &actingToken);
    StoreResult remove(qint64 id, qint64 actingUserId);

    [[nodiscard]] static QString hashPassword(const QString &password);
    [[nodiscard]] static bool verifyPassword(const QString &password, const QString &encoded);
    [[nodiscard]] static bool isKnownRole(const QString &role);

private:
    struct Session
    {
        qint64 userId = 0;
        std::chrono::steady_clock::time_point expiresAt;
    };

    bool saveLocked(QString *error) const;
    [[nodiscard]] UserRecord *findByEmailLocked(const QString &email);
    [[nodiscard]] bool isAdminLocked(qint64 id) const;
    [[nodiscard]] std::size_t adminCountLocked() const;

    QString m_filePath;
    std::mutex m_mutex;
    std::vector<UserRecord> m_users;
    qint64 m_nextId = 1;
    // Keyed by the SHA-256 of the token, so the map never holds a usable credential.
    std::map<QByteArray, Session> m_sessions;
};

} // namespace demo
