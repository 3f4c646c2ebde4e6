#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace shared {

// Where secrets (the session token) are kept: the OS credential store in the product, memory in
// tests. Each operation answers false / none when no store is available.
class SecretBackend
{
public:
    struct ReadResult
    {
        bool available = true;
        std::optional<QString> value;
    };

    virtual ~SecretBackend() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

class KeychainSecretBackend : public SecretBackend
{
public:
    explicit KeychainSecretBackend(QString service);
    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
};

class MemorySecretBackend : public SecretBackend
{
public:
    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    [[nodiscard]] const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace shared
