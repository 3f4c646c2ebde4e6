/*
 * Typed front for a persistent key-value store. Callers use setKeyValue and getValue, which choose
 * a text path or an integer path at compile time and forward to four protected virtual hooks that
 * a subclass supplies; removeKey is passed straight through. Every integral type except bool is
 * widened to qint64 on write and cast back on read. Any other type still compiles, but its task
 * ends with UnimplementedError, rethrown to whoever awaits it.
 */
#pragma once

#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <optional>
#include <stdexcept>

namespace shared {

// Thrown for a type that neither the text path nor the integer path handles, such as bool or
// double.
class UnimplementedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Text and integer values kept across restarts. Only these two kinds exist.
class KeyValueStorageService
{
public:
    virtual ~KeyValueStorageService() = default;

    template<class T> QCoro::Task<void> setKeyValue(QString key, T value)
    {
        if constexpr (std::same_as<T, QString>) {
            co_await setText(std::move(key), std::move(value));
        } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
            co_await setInteger(std::move(key), static_cast<qint64>(value));
        } else {
            throw UnimplementedError(std::string("Set not implemented for type ")
                                     + QMetaType::fromType<T>().name());
        }
    }

    template<class T> QCoro::Task<std::optional<T>> getValue(QString key)
    {
        if constexpr (std::same_as<T, QString>) {
            co_return co_await getText(std::move(key));
        } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
            const auto v = co_await getInteger(std::move(key));
            // An absent key stays absent; a stored value is narrowed by static_cast, so reading a
            // stored 300 as qint8 yields 44.
            co_return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
        } else {
            throw UnimplementedError(std::string("Get not implemented for type ")
                                     + QMetaType::fromType<T>().name());
        }
    }

    virtual QCoro::Task<bool> removeKey(QString key) = 0;

protected:
    virtual QCoro::Task<void> setText(QString key, QString value) = 0;
    virtual QCoro::Task<void> setInteger(QString key, qint64 value) = 0;
    virtual QCoro::Task<std::optional<QString>> getText(QString key) = 0;
    virtual QCoro::Task<std::optional<qint64>> getInteger(QString key) = 0;
};

} // namespace shared
