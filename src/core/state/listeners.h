#pragma once

#include "core/state/subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace state {

// A list of callbacks that tolerates listeners being added or removed while it notifies.
template<class... Args> class ListenerList
{
public:
    using Fn = std::function<void(Args...)>;

    Subscription add(Fn fn)
    {
        const auto id = m_nextId++;
        (*m_entries)[id] = std::make_shared<Fn>(std::move(fn));
        std::weak_ptr<Map> weak = m_entries;
        return Subscription([weak, id] {
            if (auto entries = weak.lock())
                entries->erase(id);
        });
    }

    void notify(Args... args) const { notifyWhile(nullptr, args...); }

    // Stops before the next callback as soon as `current` says the announcement is outdated.
    void notifyWhile(const std::function<bool()> &current, Args... args) const
    {
        // Snapshot first: a callback may unsubscribe itself or others.
        std::vector<std::pair<std::uint64_t, std::weak_ptr<Fn>>> snapshot;
        snapshot.reserve(m_entries->size());
        for (const auto &[id, fn] : *m_entries)
            snapshot.emplace_back(id, fn);
        const auto keepAlive = m_entries;
        for (const auto &[id, weakFn] : snapshot) {
            if (current && !current())
                return;
            if (!keepAlive->contains(id))
                continue;
            if (auto fn = weakFn.lock())
                (*fn)(args...);
        }
    }

    void clear() { m_entries->clear(); }
    [[nodiscard]] bool empty() const { return m_entries->empty(); }
    [[nodiscard]] std::size_t size() const { return m_entries->size(); }

private:
    using Map = std::map<std::uint64_t, std::shared_ptr<Fn>>;
    std::shared_ptr<Map> m_entries = std::make_shared<Map>();
    std::uint64_t m_nextId = 1;
};

} // namespace state
