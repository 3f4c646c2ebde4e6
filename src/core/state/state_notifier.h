#pragma once

#include "core/state/listeners.h"
#include "core/state/subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace state {

// Base of everything a provider can hold that wants to hear about its own disposal.
class Disposable
{
public:
    virtual ~Disposable() = default;
    virtual void dispose() { m_disposed = true; }
    [[nodiscard]] bool mounted() const { return !m_disposed; }

protected:
    bool m_disposed = false;
};

// A plain change notifier: listeners are called on every notifyListeners(), no value attached.
class ChangeNotifier : public Disposable
{
public:
    Subscription addListener(std::function<void()> fn) { return m_listeners.add(std::move(fn)); }
    void notifyListeners()
    {
        if (mounted())
            m_listeners.notify();
    }
    void dispose() override
    {
        Disposable::dispose();
        m_listeners.clear();
    }

private:
    ListenerList<> m_listeners;
};

// Owns one immutable state value. Every setState is announced, also when the new value equals the
// old one; after dispose() nothing changes and nobody is called.
//
// Notifiers live in std::shared_ptr: asynchronous members take `auto self = sharedSelf<T>()` so the
// holder outlives the work it started, and their late setState calls become no-ops once disposed.
template<class S>
class StateNotifier : public Disposable, public std::enable_shared_from_this<StateNotifier<S>>
{
public:
    using StateType = S;

    explicit StateNotifier(S initial)
        : m_state(std::move(initial))
    { }
    ~StateNotifier() override = default;

    [[nodiscard]] const S &state() const { return m_state; }

    void setState(S next)
    {
        if (!mounted())
            return;
        m_state = std::move(next);
        // Listeners receive a copy: one of them may set a new state while the others run. That
        // newer state reaches every listener itself, so this older one stops there: nobody ends
        // on a stale state.
        const S announced = m_state;
        const std::uint64_t generation = ++*m_generation;
        auto counter = m_generation;
        m_listeners.notifyWhile([counter, generation] { return *counter == generation; },
                                announced);
    }

    // fireImmediately calls fn with the current state before returning.
    Subscription listen(std::function<void(const S &)> fn, bool fireImmediately = false)
    {
        if (fireImmediately && mounted())
            fn(m_state);
        return m_listeners.add(std::move(fn));
    }

    void dispose() override
    {
        Disposable::dispose();
        m_listeners.clear();
    }

    [[nodiscard]] std::size_t listenerCount() const { return m_listeners.size(); }

protected:
    template<class T> std::shared_ptr<T> sharedSelf()
    {
        return std::static_pointer_cast<T>(this->shared_from_this());
    }

private:
    S m_state;
    ListenerList<const S &> m_listeners;
    std::shared_ptr<std::uint64_t> m_generation = std::make_shared<std::uint64_t>(0);
};

} // namespace state
