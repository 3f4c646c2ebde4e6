/*
 * Keeps the portal's accounts in memory and persists them as a JSON object holding "next_id" and a
 * "users" array. Passwords are stored as self-describing PBKDF2-SHA256 strings, so the iteration
 * count travels with each hash. Sessions live only in memory, keyed by the SHA-256 of the token
 * and expiring on the steady clock. One mutex guards the accounts, the next id and the sessions,
 * and every *Locked helper expects the caller to hold it. The mutating calls derive keys before
 * taking the lock, change the vector, save, and restore the in-memory state when the save fails.
 */
#include "user_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

// Each stored hash records its own iteration count, so changing this affects only hashes made
// afterwards; older ones still verify with their recorded count.
constexpr int kPbkdf2Iterations = 60000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kTokenBytes = 32;
// A session lasts twelve hours from issue; userForToken does not extend it.
constexpr auto kSessionLifetime = std::chrono::hours(12);

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// Always yields kKeyBytes (32) bytes, which verifyPassword also requires of the stored key.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

// The loop runs over every byte and does not stop at the first mismatch, so the time taken depends
// only on the length; differing lengths return at once.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Only this digest is kept as the session key, so the map never holds a token that could be
// presented as is.
QByteArray tokenKey(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// A UTC timestamp in ISO 8601 form, used for fecha_alta and fecha_mod.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QJsonObject toJson(const UserRecord &user)
{
    return QJsonObject {
        {u"id"_s, user.id},
        {u"email"_s, user.email},
        {u"nombre"_s, user.nombre},
        {u"razon"_s, user.razon},
        {u"rfc"_s, user.rfc},
        {u"role"_s, user.role},
        {u"password_hash"_s, user.passwordHash},
        {u"fecha_alta"_s, user.fechaAlta},
        {u"fecha_mod"_s, user.fechaMod},
    };
}

// Rejects an entry whose id is not a number or is not positive, or whose email or hash is empty;
// the other fields become empty strings when missing.
std::optional<UserRecord> fromJson(const QJsonObject &object)
{
    UserRecord user;
    const QJsonValue id = object.value(u"id"_s);
    if (!id.isDouble())
        return std::nullopt;
    user.id = id.toInteger();
    user.email = object.value(u"email"_s).toString();
    user.nombre = object.value(u"nombre"_s).toString();
    user.razon = object.value(u"razon"_s).toString();
    user.rfc = object.value(u"rfc"_s).toString();
    user.role = object.value(u"role"_s).toString();
    user.passwordHash = object.value(u"password_hash"_s).toString();
    user.fechaAlta = object.value(u"fecha_alta"_s).toString();
    user.fechaMod = object.value(u"fecha_mod"_s).toString();
    if (user.id <= 0 || user.email.isEmpty() || user.passwordHash.isEmpty())
        return std::nullopt;
    return user;
}

const QString kAdminOnly
    = u"Solo un administrador puede crear, modificar o eliminar administradores"_s;
const QString kLastAdmin = u"Debe quedar al menos un administrador"_s;

} // namespace

UserStore::UserStore(QString filePath)
    : m_filePath(std::move(filePath))
{ }

// Produces "pbkdf2-sha256$60000$salt$key", where the 16-byte salt encodes to 24 base64 characters
// and the 32-byte key to 44.
QString UserStore::hashPassword(const QString &password)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray key = derive(password, salt, kPbkdf2Iterations);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(kPbkdf2Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// Anything not in the four-part format is a mismatch; the iteration cap bounds the work a stored
// string can demand, and the decoded key must be exactly 32 bytes.
bool UserStore::verifyPassword(const QString &password, const QString &encoded)
{
    const QStringList parts = encoded.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kKeyBytes)
        return false;
    return constantTimeEquals(derive(password, salt, iterations), expected);
}

bool UserStore::isKnownRole(const QString &role)
{
    return role == u"admin" || role == u"interno" || role == u"user";
}

// Replaces all accounts only after every entry parses; one bad entry fails the whole load and
// leaves the current state untouched. Sessions are not touched.
bool UserStore::load(QString *error)
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1: %2"_s.arg(m_filePath, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = u"%1 is not a JSON object: %2"_s.arg(m_filePath, parseError.errorString());
        return false;
    }
    std::vector<UserRecord> loaded;
    qint64 maxId = 0;
    const QJsonArray array = document.object().value(u"users"_s).toArray();
    for (const QJsonValue &value : array) {
        auto user = fromJson(value.toObject());
        if (!user) {
            *error = u"%1 holds an invalid account entry"_s.arg(m_filePath);
            return false;
        }
        maxId = std::max(maxId, user->id);
        loaded.push_back(*user);
    }
    const std::lock_guard lock(m_mutex);
    m_users = std::move(loaded);
    // The next id is never below the highest id plus one: a stored next_id of 5 with ids up to 7
    // gives 8, and a missing next_id reads as 0, so it falls back to maxId + 1.
    m_nextId = std::max<qint64>(document.object().value(u"next_id"_s).toInteger(), maxId + 1);
    return true;
}

// Replaces every account with the seed's, numbering them from 1 and hashing the plaintext
// passwords. Unparseable JSON yields an empty array and is reported as listing no users. Any
// invalid entry aborts before the state changes, and razon falls back to nombre when absent.
bool UserStore::importSeed(const QString &seedPath, QString *error)
{
    QFile file(seedPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read the seed file %1: %2"_s.arg(seedPath, file.errorString());
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray array = document.object().value(u"users"_s).toArray();
    if (array.isEmpty()) {
        *error = u"the seed file %1 lists no users"_s.arg(seedPath);
        return false;
    }
    std::vector<UserRecord> seeded;
    qint64 id = 1;
    const QString stamp = now();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        UserRecord user;
        user.id = id++;
        user.email = object.value(u"email"_s).toString().trimmed();
        user.nombre = object.value(u"nombre"_s).toString();
        user.role = object.value(u"role"_s).toString();
        user.rfc = object.value(u"rfc"_s).toString();
        user.razon = object.value(u"razon"_s).toString(user.nombre);
        const QString password = object.value(u"password"_s).toString();
        if (user.email.isEmpty() || password.isEmpty() || !isKnownRole(user.role)) {
            *error = u"the seed file %1 has an entry without email, password or a known role"_s.arg(
                seedPath);
            return false;
        }
        user.passwordHash = hashPassword(password);
        user.fechaAlta = stamp;
        user.fechaMod = stamp;
        seeded.push_back(user);
    }
    const std::lock_guard lock(m_mutex);
    m_users = std::move(seeded);
    m_nextId = id;
    return saveLocked(error);
}

// The caller holds the mutex. QSaveFile writes a temporary file and replaces the target only on
// commit, so a failed save leaves the previous file in place.
bool UserStore::saveLocked(QString *error) const
{
    QJsonArray array;
    for (const UserRecord &user : m_users)
        array.append(toJson(user));
    const QJsonObject root {{u"next_id"_s, m_nextId}, {u"users"_s, array}};

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Hashes only, but still nobody else's business.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// False for an unknown id as well as for a non-admin one.
bool UserStore::isAdminLocked(qint64 id) const
{
    return std::any_of(m_users.begin(), m_users.end(),
                       [&](const UserRecord &user) { return user.id == id && user.isAdmin(); });
}

std::size_t UserStore::adminCountLocked() const
{
    return static_cast<std::size_t>(std::count_if(
        m_users.begin(), m_users.end(), [](const UserRecord &user) { return user.isAdmin(); }));
}

// Matches trimmed and case-insensitive. The pointer points into m_users and is valid only until
// the vector next changes.
UserRecord *UserStore::findByEmailLocked(const QString &email)
{
    const QString wanted = email.trimmed();
    auto it = std::find_if(m_users.begin(), m_users.end(), [&](const UserRecord &user) {
        return user.email.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return it == m_users.end() ? nullptr : &*it;
}

// The record is copied under the lock and checked after it is released, so the slow derivation
// does not block other callers.
std::optional<UserRecord> UserStore::authenticate(const QString &email, const QString &password)
{
    std::optional<UserRecord> found;
    {
        const std::lock_guard lock(m_mutex);
        if (UserRecord *user = findByEmailLocked(email))
            found = *user;
    }
    if (!found) {
        // Spend the same effort as for a known account, so response times do not reveal which
        // user names exist.
        static const QString decoy = hashPassword(u"decoy"_s);
        (void)verifyPassword(password, decoy);
        return std::nullopt;
    }
    if (!verifyPassword(password, found->passwordHash))
        return std::nullopt;
    return found;
}

// 32 random bytes in unpadded base64url give a 43-character token; each issue also purges the
// expired sessions.
QString UserStore::issueToken(qint64 userId)
{
    const QString token = QString::fromLatin1(
        randomBytes(kTokenBytes)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_sessions, [&](const auto &entry) { return entry.second.expiresAt <= now; });
    m_sessions[tokenKey(token)] = Session {userId, now + kSessionLifetime};
    return token;
}

// Expired sessions are removed when they are looked up. A session whose account no longer exists
// yields nothing, and the record returned is the current one, so role changes take effect on the
// next request.
std::optional<UserRecord> UserStore::userForToken(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(tokenKey(token));
    if (it == m_sessions.end())
        return std::nullopt;
    if (it->second.expiresAt <= std::chrono::steady_clock::now()) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    const qint64 userId = it->second.userId;
    const auto user = std::find_if(m_users.begin(), m_users.end(),
                                   [&](const UserRecord &u) { return u.id == userId; });
    if (user == m_users.end())
        return std::nullopt;
    return *user;
}

std::vector<UserRecord> UserStore::users()
{
    const std::lock_guard lock(m_mutex);
    return m_users;
}

std::optional<UserRecord> UserStore::user(qint64 id)
{
    const std::lock_guard lock(m_mutex);
    for (const UserRecord &user : m_users) {
        if (user.id == id)
            return user;
    }
    return std::nullopt;
}

// The admin check uses the acting account's current role. Razon comes from the first account with
// the same RFC that has one: with "Acme" already stored for that RFC, a new user "Ana" gets
// "Acme", and otherwise her own nombre.
StoreResult UserStore::create(const NewUser &newUser, qint64 actingUserId)
{
    // Hash outside the lock: it is the slow part.
    UserRecord user;
    user.email = newUser.email.trimmed();
    user.nombre = newUser.nombre;
    user.role = newUser.role;
    user.rfc = newUser.rfc.trimmed().toUpper();
    user.passwordHash = hashPassword(newUser.password);
    user.fechaAlta = now();
    user.fechaMod = user.fechaAlta;

    const std::lock_guard lock(m_mutex);
    if (user.isAdmin() && !isAdminLocked(actingUserId))
        return {403, kAdminOnly, std::nullopt};
    if (findByEmailLocked(user.email))
        return {400, u"Ya existe un usuario con ese email"_s, std::nullopt};
    // Accounts of one RFC belong to one company: reuse its name when we know it.
    user.razon = user.nombre;
    for (const UserRecord &other : m_users) {
        if (other.rfc == user.rfc && !other.razon.isEmpty()) {
            user.razon = other.razon;
            break;
        }
    }
    // The id is taken before saving, so an id used by a failed save is not handed out again.
    user.id = m_nextId++;
    m_users.push_back(user);
    QString error;
    if (!saveLocked(&error)) {
        m_users.pop_back();
        return {500, u"No se pudo guardar el usuario"_s, std::nullopt};
    }
    return {200, u"Usuario creado"_s, user};
}

// The target account is found by email. The password is always rehashed with a fresh salt, even
// when it is unchanged. Admin rights are needed when the account is or becomes an admin, and the
// last admin cannot be demoted.
StoreResult UserStore::update(const ChangedUser &change, qint64 actingUserId,
                              const QString &actingToken)
{
    // The slow hashing happens outside the lock; the checks below see the current state.
    QString oldHash;
    {
        const std::lock_guard lock(m_mutex);
        if (const UserRecord *user = findByEmailLocked(change.email))
            oldHash = user->passwordHash;
    }
    const bool samePassword = !oldHash.isEmpty() && verifyPassword(change.password, oldHash);
    const QString hash = hashPassword(change.password);

    const std::lock_guard lock(m_mutex);
    UserRecord *user = findByEmailLocked(change.email);
    if (!user)
        return {404, u"No existe un usuario con ese email"_s, std::nullopt};
    const bool toAdmin = change.role == u"admin";
    if ((user->isAdmin() || toAdmin) && !isAdminLocked(actingUserId))
        return {403, kAdminOnly, std::nullopt};
    if (user->isAdmin() && !toAdmin && adminCountLocked() == 1)
        return {400, kLastAdmin, std::nullopt};
    const UserRecord before = *user;
    user->nombre = change.nombre;
    user->role = change.role;
    user->passwordHash = hash;
    user->fechaMod = now();
    QString error;
    if (!saveLocked(&error)) {
        *user = before;
        return {500, u"No se pudo guardar el usuario"_s, std::nullopt};
    }
    // Whoever knew the old password is signed out; the session making the change stays.
    if (!samePassword || before.passwordHash != oldHash) {
        const QByteArray keep = tokenKey(actingToken);
        std::erase_if(m_sessions, [&](const auto &entry) {
            return entry.second.userId == user->id && entry.first != keep;
        });
    }
    return {200, u"Usuario actualizado"_s, *user};
}

// Self-deletion is refused before locking. An account that holds the only admin role cannot be
// removed, and removing any admin needs an acting admin.
StoreResult UserStore::remove(qint64 id, qint64 actingUserId)
{
    if (id == actingUserId)
        return {400, u"No puedes eliminar tu propio usuario"_s, std::nullopt};
    const std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_users.begin(), m_users.end(),
                                 [&](const UserRecord &user) { return user.id == id; });
    if (it == m_users.end())
        return {404, u"No existe el usuario"_s, std::nullopt};
    if (it->isAdmin() && !isAdminLocked(actingUserId))
        return {403, kAdminOnly, std::nullopt};
    if (it->isAdmin() && adminCountLocked() == 1)
        return {400, kLastAdmin, std::nullopt};
    const UserRecord removed = *it;
    m_users.erase(it);
    QString error;
    if (!saveLocked(&error)) {
        // On a failed save the record is put back at the end of the list rather than at its old
        // position.
        m_users.push_back(removed);
        return {500, u"No se pudo eliminar el usuario"_s, std::nullopt};
    }
    // The account's open sessions end with it.
    std::erase_if(m_sessions, [&](const auto &entry) { return entry.second.userId == id; });
    return {200, u"Usuario eliminado"_s, removed};
}

} // namespace demo
