// What the benchmarks share: the peak memory reading, a dialog stand-in that always answers the
// same path, and a run of one transfer timed and reported on one line.
#pragma once

#include "core/dialogs/native_dialogs.h"
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace bench {

// The process's peak resident memory so far, in KiB.
inline long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Answers every folder or file question with one fixed path.
class FixedChoice : public dialogs::NativeDialogs
{
public:
    enum class Kind { folder, file };
    FixedChoice(Kind kind, QString path)
        : m_kind(kind)
        , m_path(std::move(path))
    { }
    QCoro::Task<std::optional<QString>> chooseFolder() override
    {
        co_return m_kind == Kind::folder ? std::optional(m_path) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseFile(QStringList) override
    {
        co_return m_kind == Kind::file ? std::optional(m_path) : std::nullopt;
    }

private:
    Kind m_kind;
    QString m_path;
};

namespace detail {
inline QCoro::Task<void> timed(const char *outcome, std::function<QCoro::Task<bool>()> transfer,
                               int *status)
{
    const long idle = peakKiB();
    QElapsedTimer clock;
    clock.start();
    try {
        auto call = transfer();
        const bool done = co_await std::move(call);
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("client: %s=%d seconds=%.2f idle_kib=%ld peak_kib=%ld above_idle_mib=%.1f\n",
                    outcome, done, seconds, idle, peakKiB(), (peakKiB() - idle) / 1024.0);
        *status = done ? 0 : 1;
    } catch (const std::exception &e) {
        std::printf("client: failed: %s\n", e.what());
        *status = 1;
    }
    QCoreApplication::exit(*status);
}
} // namespace detail

// Runs `transfer` in the event loop, prints its outcome, time and peak memory above the idle
// process, and returns the exit status (0 when it reported true).
inline int timeTransfer(const char *outcome, std::function<QCoro::Task<bool>()> transfer)
{
    int status = 1;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        auto task = detail::timed(outcome, transfer, &status);
        Q_UNUSED(task);
    });
    QCoreApplication::exec();
    return status;
}

} // namespace bench
