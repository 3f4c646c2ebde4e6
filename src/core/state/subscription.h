/*
 * Ties a listener's registration to one owner: the cancel callback runs at most once, on cancel(),
 * on destruction or when a handle is move-assigned over it; a moved-from handle is left inactive.
 */
#pragma once

#include <functional>
#include <utility>

namespace state {

// Move-only handle of a listener registration: the listener is removed when the handle goes.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    { }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    Subscription(Subscription &&other) noexcept
        : m_cancel(std::exchange(other.m_cancel, {}))
    { }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel()
    {
        // Clearing the callback before calling it makes a second cancel, or one reached from
        // inside fn, do nothing.
        if (auto fn = std::exchange(m_cancel, {}))
            fn();
    }
    [[nodiscard]] bool active() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

} // namespace state
