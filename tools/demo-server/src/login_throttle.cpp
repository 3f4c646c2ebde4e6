/*
 * Counts failed logins per account, keyed after trimming and case folding, and turns repeats into
 * a doubling delay; a success clears the account. One mutex guards the failure table and the
 * waiting count, and each acquireWaitSlot that returns true needs one releaseWaitSlot.
 */
#include "login_throttle.h"

#include <algorithm>

namespace demo {

QString LoginThrottle::keyOf(const QString &account)
{
    return account.trimmed().toCaseFolded();
}

std::chrono::milliseconds LoginThrottle::delayFor(const QString &account)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_failures.find(keyOf(account));
    if (it == m_failures.end())
        return std::chrono::milliseconds(0);
    // Stale entries are also dropped on read, so an account idle past kForgetAfter starts clean.
    if (Clock::now() - it->second.last > kForgetAfter) {
        m_failures.erase(it);
        return std::chrono::milliseconds(0);
    }
    // A count equal to kFreeFailures gives kFirstDelay; the shift stops at 5, so the factor is at
    // most 32 before kLongestDelay applies.
    const int over = it->second.count - kFreeFailures;
    if (over < 0)
        return std::chrono::milliseconds(0);
    // 1 s, 2 s, 4 s ... up to the longest wait.
    const auto delay = std::chrono::milliseconds(kFirstDelay) * (1LL << std::min(over, 5));
    return std::min<std::chrono::milliseconds>(delay, kLongestDelay);
}

void LoginThrottle::recordFailure(const QString &account)
{
    const auto now = Clock::now();
    const std::lock_guard lock(m_mutex);
    const QString key = keyOf(account);
    // Only a new account grows the table: when full, stale entries go first, then if still full
    // the one with the oldest failure.
    if (!m_failures.contains(key) && m_failures.size() >= kMaxAccounts) {
        std::erase_if(m_failures,
                      [&](const auto &entry) { return now - entry.second.last > kForgetAfter; });
        if (m_failures.size() >= kMaxAccounts) {
            m_failures.erase(std::min_element(
                m_failures.begin(), m_failures.end(),
                [](const auto &a, const auto &b) { return a.second.last < b.second.last; }));
        }
    }
    Failures &failures = m_failures[key];
    // Count restarts after a gap longer than kForgetAfter and stops at 1000.
    if (failures.count > 0 && now - failures.last > kForgetAfter)
        failures.count = 0;
    failures.count = std::min(failures.count + 1, 1000);
    failures.last = now;
}

void LoginThrottle::recordSuccess(const QString &account)
{
    const std::lock_guard lock(m_mutex);
    m_failures.erase(keyOf(account));
}

bool LoginThrottle::acquireWaitSlot()
{
    const std::lock_guard lock(m_mutex);
    if (m_waiting >= kMaxWaiting)
        return false;
    ++m_waiting;
    return true;
}

void LoginThrottle::releaseWaitSlot()
{
    const std::lock_guard lock(m_mutex);
    --m_waiting;
}

} // namespace demo
