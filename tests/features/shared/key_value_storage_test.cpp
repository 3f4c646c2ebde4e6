/*
 * Exercises the key-value storage service against isolated preferences. Ordinary values go to a
 * settings file, while the token key goes to a secret backend and must never appear in that file.
 * Each test creates its own IsolatedPreferences before any storage object; restart() flushes and
 * reloads, so a new service instance shows what persisted. The last test swaps the
 * PreferencesStore backend for a slow one and replaces the whole store while its coroutines are
 * suspended. It then checks that the suspended operations still resolve, and that their results
 * are not the slow backend's answers.
 */
#include "core/async/delay.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "support/core/await.h"
#include "support/core/isolated_preferences.h"

#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

TEST(KeyValueStorage, TextAndIntegersAreVisibleAtOnceAndSurviveARestart)
{
    IsolatedPreferences prefs;
    shared::KeyValueStorageServiceImpl storage;
    // An unknown key yields nullopt rather than an error.
    EXPECT_EQ(await(storage.getValue<QString>(u"token"_s)), std::nullopt);

    await(storage.setKeyValue<QString>(u"token"_s, u"secret-token"_s));
    await(storage.setKeyValue<QString>(u"role"_s, u"admin"_s));
    await(storage.setKeyValue<qint64>(u"count"_s, 42));
    EXPECT_EQ(await(storage.getValue<QString>(u"token"_s)), u"secret-token"_s);
    EXPECT_EQ(await(storage.getValue<qint64>(u"count"_s)), 42);

    prefs.restart();
    shared::KeyValueStorageServiceImpl afterRestart;
    EXPECT_EQ(await(afterRestart.getValue<QString>(u"token"_s)), u"secret-token"_s);
    EXPECT_EQ(await(afterRestart.getValue<QString>(u"role"_s)), u"admin"_s);
    // The value was written as qint64 and is read back as int, so the test expects the two integer
    // kinds to interoperate.
    EXPECT_EQ(await(afterRestart.getValue<int>(u"count"_s)), 42);
}

TEST(KeyValueStorage, TheTokenNeverReachesTheSettingsFile)
{
    IsolatedPreferences prefs;
    shared::KeyValueStorageServiceImpl storage;
    await(storage.setKeyValue<QString>(u"token"_s, u"tok-3f9a"_s));
    await(storage.setKeyValue<QString>(u"name"_s, u"ACME"_s));
    prefs.restart(); // flushes the settings file
    EXPECT_TRUE(prefs.settingsFileBytes().contains("ACME"));
    EXPECT_FALSE(prefs.settingsFileBytes().contains("tok-3f9a"));
    // The token is expected in the secret backend's entries instead of the settings file.
    EXPECT_EQ(prefs.secrets().entries().value(u"token"_s), u"tok-3f9a"_s);
}

TEST(KeyValueStorage, RemovalAndUnsupportedKinds)
{
    IsolatedPreferences prefs;
    shared::KeyValueStorageServiceImpl storage;
    await(storage.setKeyValue<QString>(u"token"_s, u"t"_s));
    await(storage.setKeyValue<QString>(u"role"_s, u"user"_s));
    EXPECT_TRUE(await(storage.removeKey(u"token"_s)));
    EXPECT_TRUE(await(storage.removeKey(u"role"_s)));
    // Removing a key that was never set still reports success.
    EXPECT_TRUE(await(storage.removeKey(u"never-there"_s)));
    EXPECT_EQ(await(storage.getValue<QString>(u"token"_s)), std::nullopt);
    EXPECT_EQ(await(storage.getValue<QString>(u"role"_s)), std::nullopt);
    prefs.restart();
    // After the restart, the settings file no longer holds the removed token.
    EXPECT_EQ(prefs.stored(u"token"_s), std::nullopt);

    // Unsupported value types throw UnimplementedError naming the type, for reads and writes
    // alike. FAIL() runs only if no exception is thrown.
    try {
        await(storage.getValue<double>(u"x"_s));
        FAIL();
    } catch (const shared::UnimplementedError &e) {
        EXPECT_STREQ(e.what(), "Get not implemented for type double");
    }
    try {
        await(storage.setKeyValue<QStringList>(u"x"_s, {}));
        FAIL();
    } catch (const shared::UnimplementedError &e) {
        EXPECT_STREQ(e.what(), "Set not implemented for type QStringList");
    }
}

} // namespace

namespace {

// A credential store that answers only after a pause, like a real one behind D-Bus.
class SlowSecrets : public shared::SecretBackend
{
public:
    QCoro::Task<ReadResult> read(QString) override
    {
        co_await pause();
        // Its read and remove answers differ from what the test expects, so any result taken from
        // this backend would fail the assertions.
        co_return ReadResult {true, u"tok-slow"_s};
    }
    QCoro::Task<bool> write(QString, QString) override
    {
        co_await pause();
        co_return true;
    }
    QCoro::Task<bool> remove(QString) override
    {
        co_await pause();
        co_return false;
    }

private:
    // Every call waits 30 ms, which is long enough for the test to replace the store before any
    // call resumes.
    static QCoro::Task<void> pause() { return async::delay(30); }
};

TEST(KeyValueStorage, AStoreReplacedWhileTheCredentialStoreAnswersIsNeverTouchedAgain)
{
    IsolatedPreferences prefs;
    shared::PreferencesStore::reset(std::make_unique<SlowSecrets>());
    auto &store = shared::PreferencesStore::instance();
    auto reading = store.text(u"token"_s);
    auto removing = store.remove(u"token"_s);
    store.setText(u"token"_s, u"tok-new"_s);
    // The store those operations started on goes away before any of them resumes.
    shared::PreferencesStore::reset(std::make_unique<shared::MemorySecretBackend>());
    EXPECT_EQ(await(std::move(reading)), u"tok-new"_s);
    EXPECT_TRUE(await(std::move(removing)));
    // Keeps the event loop running past the 30 ms pauses, so any late resumption of the old
    // backend's work happens inside the test.
    spinFor(60);
}

} // namespace
