#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <mutex>

namespace demo {

// Slows down password guessing against one account without ever locking it out: after a few
// consecutive failures every attempt for that account waits before its password is checked,
// longer with each further failure, and the right password still gets in after the wait.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    // The wait before this attempt's password is checked (zero for an account in good standing).
    [[nodiscard]] std::chrono::milliseconds delayFor(const QString &account);
    void recordFailure(const QString &account);
    void recordSuccess(const QString &account);

    // Waits are served by the server's workers; at most this many wait at once, so that guesses
    // sent in parallel cannot occupy the whole pool. False when no slot is free.
    [[nodiscard]] bool acquireWaitSlot();
    void releaseWaitSlot();

    static constexpr int kFreeFailures = 5;
    static constexpr auto kFirstDelay = std::chrono::seconds(1);
    static constexpr auto kLongestDelay = std::chrono::seconds(30);
    static constexpr auto kForgetAfter = std::chrono::minutes(15);
    static constexpr std::size_t kMaxAccounts = 10000;
    static constexpr int kMaxWaiting = 16;

private:
    struct Failures
    {
        int count = 0;
        Clock::time_point last;
    };

    [[nodiscard]] static QString keyOf(const QString &account);

    std::mutex m_mutex;
    // Keyed by the name as typed (folded), known account or not, so that the wait does not tell
    // which names exist.
    std::map<QString, Failures> m_failures;
    int m_waiting = 0;
};

} // namespace demo
