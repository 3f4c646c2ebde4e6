/*
 * Implements the two SecretBackend kinds. The keychain backend creates one QtKeychain job per
 * call, runs it through finish() with a five-second limit, and maps the job's error to the
 * ReadResult or bool the interface expects. The memory backend keeps a hash and reports every call
 * as available and successful.
 */
#include "features/shared/infrastructure/services/secret_backend.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>

namespace shared {

namespace {
constexpr auto keychainTimeout = std::chrono::seconds(5);

// Runs a keychain job to its end; false when it did not finish in time.
QCoro::Task<bool> finish(QKeychain::Job *job)
{
    // Kept alive after finished() so that error() and textData() can still be read; JobDeleter
    // frees the job when the owning pointer goes out of scope.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plain-text file instead of the credential store
    job->start();
    // Resolves to an empty optional when the timeout passes before finished() is emitted.
    auto finished = co_await qCoro(job, &QKeychain::Job::finished, keychainTimeout);
    co_return finished.has_value();
}

struct JobDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
} // namespace

KeychainSecretBackend::KeychainSecretBackend(QString service)
    : m_service(std::move(service))
{ }

QCoro::Task<SecretBackend::ReadResult> KeychainSecretBackend::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob, JobDeleter> job(
        new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    const bool done = co_await finish(job.get());
    if (!done)
        co_return ReadResult {false, std::nullopt};
    // Not found counts as a successful read of no value, whereas any other error marks the store
    // unavailable.
    if (job->error() == QKeychain::EntryNotFound)
        co_return ReadResult {true, std::nullopt};
    if (job->error() != QKeychain::NoError)
        co_return ReadResult {false, std::nullopt};
    co_return ReadResult {true, job->textData()};
}

QCoro::Task<bool> KeychainSecretBackend::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob, JobDeleter> job(
        new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    const bool done = co_await finish(job.get());
    co_return done && job->error() == QKeychain::NoError;
}

QCoro::Task<bool> KeychainSecretBackend::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob, JobDeleter> job(
        new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    const bool done = co_await finish(job.get());
    // Deleting an entry that is not there counts as success.
    co_return done
        && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
}

QCoro::Task<SecretBackend::ReadResult> MemorySecretBackend::read(QString key)
{
    const auto it = m_entries.constFind(key);
    co_return ReadResult {true,
                          it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it)};
}

QCoro::Task<bool> MemorySecretBackend::write(QString key, QString value)
{
    m_entries.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecretBackend::remove(QString key)
{
    m_entries.remove(key);
    co_return true;
}

} // namespace shared
