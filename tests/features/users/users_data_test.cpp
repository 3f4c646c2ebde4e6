/*
 * Tests the users feature from the HTTP layer upward. UserRepositoryImpl runs over
 * UserDatasourceImpl and net::HttpClient against a FakePortal, which records raw requests and
 * serves canned replies. On top of the repository sit the notifiers that hold list, create and
 * single-user state. The data tests pin the request line, bearer header and JSON body of each
 * operation, how strictly a user object is mapped, and which exception type each failure surfaces
 * as, using outcome() to classify it. The holder tests store a token first, then check list state,
 * messages, reload ordering against stale answers, and disposal.
 */
#include "core/net/http_error.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/users/infrastructure/datasources/user_datasource_impl.h"
#include "features/users/infrastructure/errors/users_errors.h"
#include "features/users/infrastructure/repositories/user_repository_impl.h"
#include "features/users/presentation/providers/create_user_provider.h"
#include "features/users/presentation/providers/user_provider.h"
#include "features/users/presentation/providers/users_provider.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/core/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using namespace users;

// Builds one user object carrying all six keys the mapper requires: id as a number, everything
// else as strings. The chained arg fills %1 with the id, then %2, %3 and %4 with email, nombre and
// role in that order. Tests derive malformed variants by replacing exact substrings of this text.
QByteArray userJson(qint64 id, const QString &email, const QString &role = u"user"_s,
                    const QString &nombre = u"Ana"_s)
{
    return u"{\"id\":%1,\"email\":\"%2\",\"nombre\":\"%3\",\"fecha_alta\":\"2024-01-01\","
           "\"fecha_mod\":\"2024-02-01\",\"role\":\"%4\"}"_s.arg(id)
               .arg(email, nombre, role)
               .toUtf8();
}

// Reduces a user list to its e-mails, so order and duplicates can be compared in one assertion.
QStringList emails(const QList<User> &list)
{
    QStringList out;
    for (const User &u : list)
        out.append(u.email);
    return out;
}

// What a failed call raised: the CustomError text, "plain" for a failure without a message for
// the user, "http" for the HTTP client's own failure, "mapping" for a refused answer, or "ok".
template<class T> QString outcome(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
        return u"ok"_s;
    } catch (const CustomError &e) {
        return u"custom: "_s + e.detail;
    } catch (const net::PlainFailure &) {
        return u"plain"_s;
    } catch (const net::HttpError &) {
        return u"http"_s;
    } catch (const net::MappingError &) {
        return u"mapping"_s;
    } catch (...) {
        return u"other"_s;
    }
}

class UserDataTest : public ::testing::Test
{
protected:
    FakePortal portal;
    // Initialized after portal, because members are built in declaration order and the client
    // needs portal.baseUrl().
    UserRepositoryImpl repository {
        std::make_shared<UserDatasourceImpl>(std::make_shared<net::HttpClient>(portal.baseUrl()))};
    // The embedded quotes in the name check that the request body is JSON-escaped.
    const UserBody newUser {{u"usuario"_s, u"eva@x.mx"_s},
                            {u"password"_s, u"s3creto"_s},
                            {u"nombre"_s, u"Eva \"la\" Ruiz"_s},
                            {u"role"_s, u"interno"_s},
                            {u"rfc"_s, u"EVA010101AA1"_s}};
    // Has no rfc key, so the update body is expected with four fields only.
    const UserBody change {{u"usuario"_s, u"eva@x.mx"_s},
                           {u"password"_s, u"otra"_s},
                           {u"nombre"_s, u"Eva"_s},
                           {u"role"_s, u"admin"_s}};
};

TEST_F(UserDataTest, EachOperationSendsItsMethodPathBearerAndBodyInOrder)
{
    // Answers the list path with a one-user array and every other path with a single user, so each
    // operation in the table maps successfully.
    portal.setHandler([](const RawRequest &r) {
        if (r.target == "/users/get_all_users_portal")
            return FakeReply::json(200, "[" + userJson(1, u"a@x.mx"_s) + "]");
        return FakeReply::json(200, userJson(42, u"eva@x.mx"_s, u"admin"_s));
    });
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QByteArray requestLine;
        QByteArray body;
    };
    const Case cases[] = {
        {"getUsers", [&] { await(repository.getUsers(u"tk"_s)); },
         "GET /users/get_all_users_portal HTTP/1.1", ""},
        {"getUser", [&] { await(repository.getUser(u"tk"_s, 42)); },
         "GET /users/get_user_portal/42 HTTP/1.1", ""},
        {"crateUser", [&] { await(repository.crateUser(newUser, u"tk"_s)); },
         "POST /users/insert_user_portal HTTP/1.1",
         R"({"usuario":"eva@x.mx","password":"s3creto","nombre":"Eva \"la\" Ruiz","role":"interno","rfc":"EVA010101AA1"})"},
        {"updateUser", [&] { await(repository.updateUser(change, u"tk"_s)); },
         "PUT /users/update_portal HTTP/1.1",
         R"({"usuario":"eva@x.mx","password":"otra","nombre":"Eva","role":"admin"})"},
        {"deleteUser", [&] { await(repository.deleteUser(u"tk"_s, 42)); },
         "DELETE /users/delete_portal/42 HTTP/1.1", ""},
    };
    for (const auto &c : cases) {
        // Cleared per case, so requestCount() confirms that each operation sends exactly one
        // request.
        portal.clearRequests();
        c.call();
        ASSERT_EQ(portal.requestCount(), 1) << c.name;
        const RawRequest &r = portal.requests().first();
        EXPECT_EQ(r.requestLine, c.requestLine) << c.name;
        EXPECT_EQ(r.header("authorization"), "Bearer tk") << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        // Content-Type is only checked when a body is sent; GET and DELETE send none.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(r.header("content-type"), "application/json") << c.name;
        }
    }
}

TEST_F(UserDataTest, TheMapperIsStrictAndOneBadUserFailsTheWholeList)
{
    struct Case
    {
        const char *name;
        QByteArray user;
        bool ok;
    };
    // Each variant below differs from this valid user in exactly one key, changed by a byte-exact
    // substitution that silently does nothing if the text does not match.
    const QByteArray good = userJson(7, u"a@x.mx"_s, u"interno"_s);
    QByteArray nullDate = good;
    nullDate.replace("\"fecha_mod\":\"2024-02-01\"", "\"fecha_mod\":null");
    QByteArray stringId = good;
    stringId.replace("\"id\":7", "\"id\":\"7\"");
    QByteArray fractionId = good;
    fractionId.replace("\"id\":7", "\"id\":7.0");
    QByteArray noRole = good;
    noRole.replace(",\"role\":\"interno\"", "");
    QByteArray noAlta = good;
    noAlta.replace("\"fecha_alta\":\"2024-01-01\",", "");
    QByteArray numberName = good;
    numberName.replace("\"nombre\":\"Ana\"", "\"nombre\":5");
    const Case cases[] = {
        {"all six keys", good, true},           {"fecha_mod null", nullDate, false},
        {"id a string", stringId, false},       {"id with a fraction", fractionId, false},
        {"role missing", noRole, false},        {"fecha_alta missing", noAlta, false},
        {"nombre a number", numberName, false},
    };
    for (const auto &c : cases) {
        // The same candidate is served alone and as the second list element, so a single read and
        // the list read both meet it.
        portal.on("GET", "/users/get_user_portal/7", FakeReply::json(200, c.user));
        portal.on("GET", "/users/get_all_users_portal",
                  FakeReply::json(200, "[" + userJson(1, u"first@x.mx"_s) + "," + c.user + "]"));
        if (c.ok) {
            const User user = await(repository.getUser(u"tk"_s, 7));
            EXPECT_EQ(user.id, 7);
            EXPECT_EQ(user.email, u"a@x.mx"_s);
            EXPECT_EQ(user.nombre, u"Ana"_s);
            EXPECT_EQ(user.role, u"interno"_s);
            EXPECT_EQ(emails(await(repository.getUsers(u"tk"_s))),
                      (QStringList {u"first@x.mx"_s, u"a@x.mx"_s}));
        } else {
            EXPECT_EQ(outcome(repository.getUser(u"tk"_s, 7)), u"mapping"_s) << c.name;
            // The whole list must fail with a mapping error even though its first element is
            // valid.
            EXPECT_EQ(outcome(repository.getUsers(u"tk"_s)), u"mapping"_s)
                << c.name << ": no partial list";
        }
    }
}

TEST_F(UserDataTest, ReadsLetFailuresThroughUnchanged)
{
    struct Case
    {
        const char *name;
        FakeReply reply;
        QString expected; // of getUsers
        // Expected list size for the ok cases. It defaults to 0, which the null, empty and []
        // bodies rely on.
        qsizetype users = 0;
    };
    // A null or empty body reads as an empty list, and duplicates are kept in answer order. A
    // single object or a non-object element is refused by the mapper. HTTP failures, including a
    // connection dropped after the headers, reach the caller as HttpError unchanged.
    const Case cases[] = {
        {"null body", FakeReply::json(200, "null"), u"ok"_s},
        {"empty JSON body", FakeReply::json(200, ""), u"ok"_s},
        {"empty array", FakeReply::json(200, "[]"), u"ok"_s},
        {"duplicates kept in order",
         FakeReply::json(200,
                         "[" + userJson(2, u"b@x.mx"_s) + "," + userJson(1, u"a@x.mx"_s) + ","
                             + userJson(2, u"b@x.mx"_s) + "]"),
         u"ok"_s, 3},
        {"an object", FakeReply::json(200, userJson(1, u"a@x.mx"_s)), u"mapping"_s},
        {"an element not an object", FakeReply::json(200, "[1]"), u"mapping"_s},
        {"401 with detail", FakeReply::json(401, R"({"detail":"Token vencido"})"), u"http"_s},
        {"500", FakeReply::json(500, "{}"), u"http"_s},
        {"dropped", FakeReply::dropAfterHeaders(), u"http"_s},
    };
    for (const auto &c : cases) {
        portal.on("GET", "/users/get_all_users_portal", c.reply);
        if (c.expected == u"ok"_s)
            EXPECT_EQ(await(repository.getUsers(u"tk"_s)).size(), c.users) << c.name;
        else
            EXPECT_EQ(outcome(repository.getUsers(u"tk"_s)), c.expected) << c.name;
    }
    // No reply is registered for user 3, so the portal answers 404 and the read surfaces it as
    // HttpError.
    EXPECT_EQ(outcome(repository.getUser(u"tk"_s, 3)), u"http"_s) << "404 of the fake portal";
}

TEST_F(UserDataTest, WritesTranslateServerErrorsWithTheirOwnTexts)
{
    struct Case
    {
        const char *name;
        FakeReply reply;
        QString expected;
    };
    // For writes, a 401 or 400 whose body is an object becomes CustomError. It carries detail when
    // detail is a string, or the per-status fixed text when detail is absent or null. A list
    // detail, an empty, plain-text or array body, and statuses 403 and 500 become PlainFailure. A
    // dropped or garbled response, or a 200 body that fails to decode, becomes the network
    // CustomError.
    const Case cases[] = {
        {"401 detail", FakeReply::json(401, R"({"detail":"Sesion vencida"})"),
         u"custom: Sesion vencida"_s},
        {"401 empty object", FakeReply::json(401, "{}"),
         u"custom: No estas autenticado reincia sesion"_s},
        {"401 null detail", FakeReply::json(401, R"({"detail":null})"),
         u"custom: No estas autenticado reincia sesion"_s},
        {"401 no body", FakeReply::json(401, ""), u"plain"_s},
        {"400 detail", FakeReply::json(400, R"({"detail":"El usuario ya existe"})"),
         u"custom: El usuario ya existe"_s},
        {"400 without detail", FakeReply::json(400, R"({"otro":1})"),
         u"custom: Bad Request contacta al administrador"_s},
        {"400 empty body", FakeReply::json(400, ""), u"plain"_s},
        {"400 plain text", FakeReply::text(400, "mal"), u"plain"_s},
        {"400 array", FakeReply::json(400, "[]"), u"plain"_s},
        {"400 detail a list", FakeReply::json(400, R"({"detail":["a"]})"), u"plain"_s},
        {"403", FakeReply::json(403, R"({"detail":"no"})"), u"plain"_s},
        {"500", FakeReply::json(500, R"({"detail":"x"})"), u"plain"_s},
        {"dropped after headers", FakeReply::dropAfterHeaders(),
         u"custom: Revisa tu conexion a la red"_s},
        {"garbage", FakeReply::garbage(), u"custom: Revisa tu conexion a la red"_s},
        {"JSON that does not decode", FakeReply::json(200, "{"),
         u"custom: Revisa tu conexion a la red"_s},
    };
    for (const auto &c : cases) {
        // The handler captures the case by reference. That is sound because the handler is only
        // called during this iteration's awaits.
        portal.setHandler([&](const RawRequest &) { return c.reply; });
        EXPECT_EQ(outcome(repository.crateUser(newUser, u"tk"_s)), c.expected)
            << "crateUser " << c.name;
        EXPECT_EQ(outcome(repository.updateUser(change, u"tk"_s)), c.expected)
            << "updateUser " << c.name;
        EXPECT_EQ(outcome(repository.deleteUser(u"tk"_s, 42)), c.expected)
            << "deleteUser " << c.name;
    }

    // Success: the create and delete answers are ignored, the update's is mapped...
    portal.setHandler([](const RawRequest &) { return FakeReply::text(200, "hecho"); });
    // A non-JSON 200 body still counts as success for create and delete, since their answers are
    // not read.
    EXPECT_EQ(outcome(repository.crateUser(newUser, u"tk"_s)), u"ok"_s);
    EXPECT_EQ(outcome(repository.deleteUser(u"tk"_s, 42)), u"ok"_s);
    // ...and an update answer that is not a user is a failure without a message.
    QByteArray noRole = userJson(42, u"eva@x.mx"_s);
    noRole.replace(",\"role\":\"user\"", "");
    portal.setHandler([&](const RawRequest &) { return FakeReply::json(200, noRole); });
    // The update answer is mapped as a user. A user missing role turns into PlainFailure here, not
    // the MappingError a read would raise.
    EXPECT_EQ(outcome(repository.updateUser(change, u"tk"_s)), u"plain"_s);
    portal.setHandler(
        [&](const RawRequest &) { return FakeReply::json(200, userJson(42, u"eva@x.mx"_s)); });
    EXPECT_EQ(await(repository.updateUser(change, u"tk"_s)).id, 42);

    // A server that cannot be reached is not "check your network": the caller's own text shows.
    UserRepositoryImpl offline {std::make_shared<UserDatasourceImpl>(
        std::make_shared<net::HttpClient>(QUrl(u"http://127.0.0.1:1/"_s)))};
    // Loopback port 1 is expected to refuse the connection. The writes report that as PlainFailure
    // rather than the network text that a drop after connecting produces.
    EXPECT_EQ(outcome(offline.crateUser(newUser, u"tk"_s)), u"plain"_s);
    EXPECT_EQ(outcome(offline.updateUser(change, u"tk"_s)), u"plain"_s);
    EXPECT_EQ(outcome(offline.deleteUser(u"tk"_s, 42)), u"plain"_s);
    // The read lets the same connection failure through as HttpError.
    EXPECT_EQ(outcome(offline.getUsers(u"tk"_s)), u"http"_s);
}

// The holders with a token in the store, against the fake portal.
class UsersHoldersTest : public ::testing::Test
{
protected:
    // Declared first, so the isolated preferences exist before SetUp writes the token or any
    // notifier reads it.
    IsolatedPreferences prefs;
    FakePortal portal;
    std::shared_ptr<UserRepository> repository = std::make_shared<UserRepositoryImpl>(
        std::make_shared<UserDatasourceImpl>(std::make_shared<net::HttpClient>(portal.baseUrl())));
    QList<QByteArray> listAnswers; // one per list request, the last one repeats
    QMap<QByteArray, FakeReply> replies; // "METHOD target" of every other request

    void SetUp() override
    {
        // Stores the bearer token the notifiers read from storage; every "Bearer tk" expectation
        // in this fixture depends on it.
        await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"tk"_s));
    }
    void serveLists(QList<QByteArray> answers)
    {
        listAnswers = std::move(answers);
        portal.setHandler([this](const RawRequest &r) {
            if (r.target == "/users/get_all_users_portal") {
                // List answers are consumed in order until one is left, which then repeats. A body
                // starting with '!' makes the portal answer 500 instead.
                const QByteArray body
                    = listAnswers.size() > 1 ? listAnswers.takeFirst() : listAnswers.first();
                return body.startsWith("!") ? FakeReply::json(500, "{}")
                                            : FakeReply::json(200, body);
            }
            // Every other request is looked up as method, space, target; anything unregistered
            // gets a 404.
            return replies.value(r.method + ' ' + r.target, FakeReply::json(404, "{}"));
        });
    }
    // Serves one list answer and returns a notifier whose creation load and explicit reload have
    // both reached the portal. The request log is cleared, so later counts cover only the test's
    // own requests.
    std::shared_ptr<UsersNotifier> loadedHolder(const QByteArray &list)
    {
        serveLists({list});
        portal.clearRequests();
        auto holder = UsersNotifier::create(std::make_shared<shared::KeyValueStorageServiceImpl>(),
                                            repository);
        // The creation's own load is superseded by this one, which the test can wait for.
        await(holder->getUsers());
        // Two list requests are expected: the one started by create() and the awaited getUsers().
        EXPECT_TRUE(spinUntil([&] { return portal.requestCount() == 2; }));
        portal.clearRequests();
        return holder;
    }
    int listRequests() const
    {
        int n = 0;
        for (const auto &r : portal.requests())
            n += r.target == "/users/get_all_users_portal";
        return n;
    }
};

const QByteArray twoUsers = "[" + userJson(1, u"a@x.mx"_s, u"admin"_s) + ","
    + userJson(2, u"b@x.mx"_s, u"interno"_s) + "]";

TEST_F(UsersHoldersTest, TheListLoadsOnCreationAndAnEmptyLoadOnlyClearsTheMessages)
{
    auto holder = loadedHolder(twoUsers);
    EXPECT_EQ(emails(holder->state().users), (QStringList {u"a@x.mx"_s, u"b@x.mx"_s}));
    // Sets an error message so the empty load below can be seen clearing it.
    holder->error(u"viejo"_s);
    serveLists({"[]"});
    await(holder->getUsers());
    EXPECT_EQ(emails(holder->state().users), (QStringList {u"a@x.mx"_s, u"b@x.mx"_s}))
        << "an empty answer keeps the list";
    EXPECT_EQ(holder->state().errorMessage, QString());
    EXPECT_EQ(holder->state().successMessage, QString());

    serveLists({"!"});
    // A 500 propagates out of getUsers as HttpError and leaves the previous two users in place.
    EXPECT_THROW(await(holder->getUsers()), net::HttpError) << "a failed load is not caught";
    EXPECT_EQ(holder->state().users.size(), 2);
}

TEST_F(UsersHoldersTest, DeleteReloadsAndEveryFailureLeavesTheListAsItWas)
{
    struct Case
    {
        const char *name;
        FakeReply deleteReply;
        QByteArray reload;
        bool result;
        QStringList users;
        QString errorMessage;
        QString successMessage;
    };
    const QStringList both {u"a@x.mx"_s, u"b@x.mx"_s};
    // A successful delete reloads the list and shows the deletion text. A failed delete keeps both
    // users, and so does a delete whose reload fails. The 404 case and the failed reload both show
    // the same generic error text rather than a server detail.
    const Case cases[] = {
        {"deleted",
         FakeReply::json(200, "{}"),
         "[" + userJson(1, u"a@x.mx"_s) + "]",
         true,
         {u"a@x.mx"_s},
         QString(),
         u"Usuario Eliminado"_s},
        {"the last user",
         FakeReply::json(200, "{}"),
         "[]",
         true,
         {},
         QString(),
         u"Usuario Eliminado"_s},
        {"401 with detail", FakeReply::json(401, R"({"detail":"Sesion vencida"})"), "[]", false,
         both, u"Sesion vencida"_s, QString()},
        {"401 without detail", FakeReply::json(401, "{}"), "[]", false, both,
         u"No estas autenticado reincia sesion"_s, QString()},
        {"404", FakeReply::json(404, "{}"), "[]", false, both,
         u"Error no controlado contacta al administrador"_s, QString()},
        {"deleted, reload failed", FakeReply::json(200, "{}"), "!", false, both,
         u"Error no controlado contacta al administrador"_s, QString()},
    };
    for (const auto &c : cases) {
        // A fresh holder per case, so each case starts from the same two users and empty messages.
        auto holder = loadedHolder(twoUsers);
        serveLists({c.reload});
        // The key must match the "METHOD target" form that serveLists' handler looks up.
        replies["DELETE /users/delete_portal/2"] = c.deleteReply;
        EXPECT_EQ(await(holder->deleteUser(2)), c.result) << c.name;
        EXPECT_EQ(emails(holder->state().users), c.users) << c.name;
        EXPECT_EQ(holder->state().errorMessage, c.errorMessage) << c.name;
        EXPECT_EQ(holder->state().successMessage, c.successMessage) << c.name;
    }
}

TEST_F(UsersHoldersTest, AListAskedForBeforeADeleteCannotBringTheUserBack)
{
    auto holder = loadedHolder(twoUsers);
    // A slow load started before the delete answers after the delete's reload.
    portal.setHandler([&](const RawRequest &r) {
        if (r.method == "DELETE")
            return FakeReply::json(200, "{}");
        // loadedHolder cleared the log, so the first request is this test's own load. It is
        // delayed 400 ms so that the delete's reload answers first.
        if (portal.requestCount() == 1) {
            FakeReply slow = FakeReply::json(200, twoUsers);
            slow.delayMs = 400;
            return slow;
        }
        return FakeReply::json(200, "[" + userJson(1, u"a@x.mx"_s) + "]");
    });
    auto load = holder->getUsers(); // tasks start at once
    ASSERT_TRUE(spinUntil([&] { return portal.requestCount() == 1; }));
    // The delete and its one-user reload finish while the first load is still waiting.
    EXPECT_TRUE(await(holder->deleteUser(2)));
    EXPECT_EQ(emails(holder->state().users), QStringList {u"a@x.mx"_s});
    // The stale two-user answer arrives now and must not overwrite the reloaded list.
    await(std::move(load));
    EXPECT_EQ(emails(holder->state().users), QStringList {u"a@x.mx"_s});
}

TEST_F(UsersHoldersTest, UpdateReplacesRowsByEmailAndShowsOnlyItsOwnMessages)
{
    auto holder = loadedHolder(twoUsers);
    struct Case
    {
        const char *name;
        FakeReply reply;
        bool result;
        QStringList roles;
        QString errorMessage;
        QString successMessage;
    };
    // An update replaces the row whose e-mail matches exactly, without a reload. Any failure shows
    // the fixed update-failure text, ignoring the server's detail, and leaves an earlier success
    // message in place. An unmatched or case-different e-mail changes no row but still counts as
    // success. The cases run in order on one holder, so each case starts from the state the
    // previous one left.
    const Case cases[] = {
        {"401 with detail",
         FakeReply::json(401, R"({"detail":"Sesion vencida"})"),
         false,
         {u"admin"_s, u"interno"_s},
         u"Error al actualizar usuario"_s,
         QString()},
        {"role changed",
         FakeReply::json(200, userJson(2, u"b@x.mx"_s, u"user"_s)),
         true,
         {u"admin"_s, u"user"_s},
         QString(),
         u"Usuario Actuailzado"_s},
        {"500 keeps the last success",
         FakeReply::json(500, "{}"),
         false,
         {u"admin"_s, u"user"_s},
         u"Error al actualizar usuario"_s,
         u"Usuario Actuailzado"_s},
        {"no row with that e-mail",
         FakeReply::json(200, userJson(9, u"z@x.mx"_s, u"admin"_s)),
         true,
         {u"admin"_s, u"user"_s},
         QString(),
         u"Usuario Actuailzado"_s},
        {"e-mail differs in case",
         FakeReply::json(200, userJson(2, u"B@x.mx"_s, u"admin"_s)),
         true,
         {u"admin"_s, u"user"_s},
         QString(),
         u"Usuario Actuailzado"_s},
    };
    for (const auto &c : cases) {
        replies["PUT /users/update_portal"] = c.reply;
        const int before = listRequests();
        // Every case sends the same change for the second user, so only the server reply varies.
        EXPECT_EQ(await(holder->updateUser(u"b@x.mx"_s, u"pw"_s, u"Beto"_s, u"user"_s)), c.result)
            << c.name;
        QStringList roles;
        for (const User &u : holder->state().users)
            roles.append(u.role);
        EXPECT_EQ(roles, c.roles) << c.name;
        EXPECT_EQ(holder->state().errorMessage, c.errorMessage) << c.name;
        EXPECT_EQ(holder->state().successMessage, c.successMessage) << c.name;
        EXPECT_EQ(listRequests(), before) << c.name << ": no reload";
    }
    // The last request is the final PUT, and it carries no rfc.
    EXPECT_EQ(portal.requests().last().body,
              R"({"usuario":"b@x.mx","password":"pw","nombre":"Beto","role":"user"})");
}

TEST_F(UsersHoldersTest, CreateUserStoresEachOutcomeAndNeverLogsThePassword)
{
    // Captures log output for the whole test, so the final password check covers every case.
    LogCapture logs;
    auto holder = std::make_shared<create_user::UserNotifier>(
        repository, std::make_shared<shared::KeyValueStorageServiceImpl>());
    int notified = 0;
    // Counts state announcements; each case expects exactly one.
    auto sub = holder->listen([&](const create_user::UserState &) { ++notified; });
    struct Case
    {
        const char *name;
        FakeReply reply;
        bool result;
        QString errorMessage;
        QString successMessage;
    };
    // The error text comes from the server's detail, the fallback for unmapped statuses, or the
    // network text. A failure keeps an earlier success message. A repeated identical failure is
    // still announced.
    const Case cases[] = {
        {"400 detail", FakeReply::json(400, R"({"detail":"El usuario ya existe"})"), false,
         u"El usuario ya existe"_s, QString()},
        {"the same again", FakeReply::json(400, R"({"detail":"El usuario ya existe"})"), false,
         u"El usuario ya existe"_s, QString()},
        {"created", FakeReply::json(200, "{}"), true, QString(), u"Usuario Guardado"_s},
        {"500 keeps the last success", FakeReply::json(500, "{}"), false,
         u"Error no controlado contacta al administrador"_s, u"Usuario Guardado"_s},
        {"dropped", FakeReply::dropAfterHeaders(), false, u"Revisa tu conexion a la red"_s,
         u"Usuario Guardado"_s},
    };
    for (const auto &c : cases) {
        portal.on("POST", "/users/insert_user_portal", c.reply);
        const int before = notified;
        EXPECT_EQ(await(holder->createUser(u"eva@x.mx"_s, u"Pw#secreta"_s, u"Eva"_s, u"interno"_s,
                                           u"EVA010101AA1"_s)),
                  c.result)
            << c.name;
        EXPECT_EQ(notified, before + 1) << c.name << ": every outcome is announced";
        EXPECT_EQ(holder->state().errorMessage, c.errorMessage) << c.name;
        EXPECT_EQ(holder->state().successMessage, c.successMessage) << c.name;
    }
    EXPECT_EQ(
        portal.requests().last().body,
        R"({"usuario":"eva@x.mx","password":"Pw#secreta","nombre":"Eva","role":"interno","rfc":"EVA010101AA1"})");
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tk");
    EXPECT_FALSE(logs.contains(u"Pw#secreta"_s));
}

TEST_F(UsersHoldersTest, TheLoaderWaitsForeverOnAFailureAndAnswersAfterDisposalChangeNothing)
{
    portal.on("GET", "/users/get_user_portal/42",
              FakeReply::json(200, userJson(42, u"eva@x.mx"_s, u"admin"_s)));
    // The single-user notifier starts fetching on creation and reports isLoading until a user
    // arrives.
    auto loader = load_user::UserNotifier::create(
        std::make_shared<shared::KeyValueStorageServiceImpl>(), 42, repository);
    EXPECT_TRUE(loader->state().isLoading);
    ASSERT_TRUE(spinUntil([&] { return !loader->state().isLoading; }));
    ASSERT_NE(loader->state().user, nullptr);
    EXPECT_EQ(loader->state().user->email, u"eva@x.mx"_s);
    EXPECT_EQ(loader->state().id, 42);

    // User 7 has no reply, so the portal answers 404. The loader is expected to stay loading with
    // no user and no error state.
    auto missing = load_user::UserNotifier::create(
        std::make_shared<shared::KeyValueStorageServiceImpl>(), 7, repository);
    ASSERT_TRUE(spinUntil([&] { return portal.requests().last().target.endsWith("/7"); }));
    // Gives the 404 time to arrive before checking that nothing changed.
    spinFor(100);
    EXPECT_TRUE(missing->state().isLoading);
    EXPECT_EQ(missing->state().user, nullptr);

    // A holder disposed while its answers are on the way ignores them.
    FakeReply slow = FakeReply::json(200, twoUsers);
    slow.delayMs = 200;
    // The 200 ms list delay keeps the creation load pending while the delete starts.
    portal.on("GET", "/users/get_all_users_portal", slow);
    portal.on("DELETE", "/users/delete_portal/1", FakeReply::json(200, "{}"));
    auto holder
        = UsersNotifier::create(std::make_shared<shared::KeyValueStorageServiceImpl>(), repository);
    int notified = 0;
    auto sub = holder->listen([&](const UsersState &) { ++notified; });
    auto deletion = holder->deleteUser(1);
    // Disposed right after the delete begins and before any answer arrives.
    holder->dispose();
    const bool result = await(std::move(deletion));
    // Runs the loop past the 200 ms delay, so the list answer and the reload arrive after
    // disposal.
    spinFor(300);
    EXPECT_TRUE(result) << "the delete itself still happened";
    // No announcement reached the listener, and the list the holder exposes stayed empty.
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(holder->state().users.isEmpty());
}

} // namespace
