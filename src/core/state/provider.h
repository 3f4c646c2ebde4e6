#pragma once

#include "core/state/listeners.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace state {

class ProviderContainer;
class Ref;

namespace detail {

struct Element;

struct ProviderDefBase
{
    virtual ~ProviderDefBase() = default;
    // Creates the value for `element`, registering the dependencies it watches through `ref`.
    virtual void build(Element &element, Ref &ref) const = 0;
    bool autoDispose = true;
    std::string name;
};

// One live provider value inside a container.
struct Element
{
    const ProviderDefBase *def = nullptr;
    std::shared_ptr<ProviderDefBase> defOwner; // keeps family members alive while in use
    std::shared_ptr<void> value;
    std::function<void()> disposeValue;
    std::function<Subscription(std::function<void()>)> listenState;
    int watchers = 0;
    bool alive = true;
    bool failed = false; // the last build threw; the next watch or read tries again
    bool disposalQueued = false;
    std::vector<std::shared_ptr<void>> dependencyWatches;
    std::vector<Subscription> dependencySubscriptions;
    ListenerList<> replaced;
};

template<class T>
concept StateHolder = requires(T &t)
{
    typename T::StateType;
    {
        t.state()
        } -> std::convertible_to<const typename T::StateType &>;
};

template<class T> struct ProviderDef final : ProviderDefBase
{
    std::function<std::shared_ptr<T>(Ref &)> create;
    void build(Element &element, Ref &ref) const override;
};

} // namespace detail

// Keeps a provider's value alive while it exists; tells its owner when the value is replaced.
class WatchHandle
{
public:
    WatchHandle() = default;
    WatchHandle(ProviderContainer *container, std::shared_ptr<detail::Element> element);
    WatchHandle(const WatchHandle &) = delete;
    WatchHandle &operator=(const WatchHandle &) = delete;
    WatchHandle(WatchHandle &&other) noexcept;
    WatchHandle &operator=(WatchHandle &&other) noexcept;
    ~WatchHandle();

    void release();
    [[nodiscard]] bool valid() const { return m_element != nullptr; }

protected:
    ProviderContainer *m_container = nullptr;
    std::shared_ptr<detail::Element> m_element;
    std::vector<std::shared_ptr<void>> m_extras; // listeners tied to this watch
};

// A typed watch held by a screen (or a test). get() always returns the current value; onReplaced
// tells the screen to re-bind when a dependency made the provider build a new value.
template<class T> class Watch : public WatchHandle
{
public:
    Watch() = default;
    Watch(ProviderContainer *container, std::shared_ptr<detail::Element> element)
        : WatchHandle(container, std::move(element))
    { }

    [[nodiscard]] std::shared_ptr<T> get() const
    {
        return m_element ? std::static_pointer_cast<T>(m_element->value) : nullptr;
    }
    T *operator->() const { return get().get(); }

    Subscription onReplaced(std::function<void()> fn)
    {
        return m_element->replaced.add(std::move(fn));
    }

    // Listens to the state of the current holder and follows replacements: the listener is moved to
    // the new holder and called with its state. Safe to move the watch afterwards.
    template<class F>
    requires detail::StateHolder<T>
    void listenState(F fn, bool fireImmediately = false)
    {
        struct Listening
        {
            Subscription replaced;
            Subscription state;
        };
        auto callback
            = std::make_shared<std::function<void(const typename T::StateType &)>>(std::move(fn));
        auto listening = std::make_shared<Listening>();
        std::weak_ptr<detail::Element> weakElement = m_element;
        std::weak_ptr<Listening> weakListening = listening;
        auto subscribe = [weakElement, weakListening, callback](bool fire) {
            auto element = weakElement.lock();
            auto l = weakListening.lock();
            if (!element || !l || !element->value)
                return;
            l->state = std::static_pointer_cast<T>(element->value)
                           ->listen([callback](const typename T::StateType &s) { (*callback)(s); },
                                    fire);
        };
        subscribe(fireImmediately);
        listening->replaced = m_element->replaced.add([subscribe] { subscribe(true); });
        m_extras.push_back(std::move(listening));
    }
};

template<class T> class Provider
{
public:
    using Create = std::function<std::shared_ptr<T>(Ref &)>;
    using ValueType = T;

    static Provider permanent(Create create, std::string name = {})
    {
        return Provider(std::move(create), false, std::move(name));
    }
    static Provider autoDispose(Create create, std::string name = {})
    {
        return Provider(std::move(create), true, std::move(name));
    }

    [[nodiscard]] const std::shared_ptr<detail::ProviderDef<T>> &def() const { return m_def; }
    [[nodiscard]] const std::string &name() const { return m_def->name; }

private:
    template<class, class> friend class ProviderFamily;

    explicit Provider(std::shared_ptr<detail::ProviderDef<T>> def)
        : m_def(std::move(def))
    { }
    Provider(Create create, bool autoDispose, std::string name)
        : m_def(std::make_shared<detail::ProviderDef<T>>())
    {
        m_def->create = std::move(create);
        m_def->autoDispose = autoDispose;
        m_def->name = std::move(name);
    }
    std::shared_ptr<detail::ProviderDef<T>> m_def;
};

// Maps an argument to one provider, so each argument has its own value.
template<class T, class Arg> class ProviderFamily
{
public:
    using Create = std::function<std::shared_ptr<T>(Ref &, const Arg &)>;

    static ProviderFamily permanent(Create create, std::string name = {})
    {
        return ProviderFamily(std::move(create), false, std::move(name));
    }
    static ProviderFamily autoDispose(Create create, std::string name = {})
    {
        return ProviderFamily(std::move(create), true, std::move(name));
    }

    // The same argument gives the same provider while its value lives; once the value is
    // disposed the member is forgotten, so a family keyed by ids does not grow without bound.
    Provider<T> operator()(const Arg &arg) const
    {
        const auto it = m_members->find(arg);
        if (it != m_members->end())
            if (auto def = it->second.lock())
                return Provider<T>(std::move(def));
        std::weak_ptr<Members> weakMembers = m_members;
        std::shared_ptr<detail::ProviderDef<T>> def(
            new detail::ProviderDef<T>, [weakMembers, arg](detail::ProviderDef<T> *gone) {
                if (auto members = weakMembers.lock()) {
                    const auto found = members->find(arg);
                    if (found != members->end() && found->second.expired())
                        members->erase(found);
                }
                delete gone;
            });
        auto create = m_create;
        def->create = [create, arg](Ref &ref) {
            return (*create)(ref, arg);
        };
        def->autoDispose = m_autoDispose;
        def->name = m_name;
        (*m_members)[arg] = def;
        return Provider<T>(std::move(def));
    }

    // Members whose provider is still in use.
    [[nodiscard]] std::size_t size() const { return m_members->size(); }

private:
    ProviderFamily(Create create, bool autoDispose, std::string name)
        : m_create(std::make_shared<Create>(std::move(create)))
        , m_autoDispose(autoDispose)
        , m_name(std::move(name))
    { }
    std::shared_ptr<Create> m_create;
    bool m_autoDispose;
    std::string m_name;
    using Members = std::map<Arg, std::weak_ptr<detail::ProviderDef<T>>>;
    std::shared_ptr<Members> m_members = std::make_shared<Members>();
};

// Handed to a provider's create function.
class Ref
{
public:
    Ref(ProviderContainer &container, std::shared_ptr<detail::Element> self);

    // Keeps the dependency alive; this provider is rebuilt when the dependency's value is replaced.
    template<class T> std::shared_ptr<T> watch(const Provider<T> &provider);

    // Like watch, and also rebuilds this provider whenever the dependency announces a new state.
    template<class T>
    requires detail::StateHolder<T> std::shared_ptr<T> watchState(const Provider<T> &provider);

    // The current value, without any dependency.
    template<class T> std::shared_ptr<T> read(const Provider<T> &provider);

    [[nodiscard]] ProviderContainer &container() const { return m_container; }

private:
    std::shared_ptr<detail::Element>
    watchElement(const std::shared_ptr<detail::ProviderDefBase> &def, bool stateWatch);
    ProviderContainer &m_container;
    std::shared_ptr<detail::Element> m_self;
};

// Holds every provider value of the program (or of one test).
class ProviderContainer
{
public:
    ProviderContainer() = default;
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;
    ~ProviderContainer();

    template<class T> Watch<T> watch(const Provider<T> &provider)
    {
        return Watch<T>(this, element(provider.def()));
    }

    // The current value, without keeping it alive: an auto-disposing value that nobody watches is
    // disposed at the next turn of the event loop.
    template<class T> std::shared_ptr<T> read(const Provider<T> &provider)
    {
        auto e = element(provider.def());
        auto value = std::static_pointer_cast<T>(e->value);
        disposeLaterIfUnwatched(e);
        return value;
    }

    // Watches the provider and calls fn on each new state record; the watch keeps it alive.
    template<class T, class F>
    requires detail::StateHolder<T> Watch<T> listen(const Provider<T> &provider, F fn,
                                                    bool fireImmediately = false)
    {
        auto w = watch(provider);
        w.listenState(std::move(fn), fireImmediately);
        return w;
    }

    template<class T> [[nodiscard]] bool exists(const Provider<T> &provider) const
    {
        return m_elements.contains(provider.def().get());
    }

    // Rebuilds the provider's value now (as if a dependency had been replaced).
    template<class T> void invalidate(const Provider<T> &provider)
    {
        auto it = m_elements.find(provider.def().get());
        if (it != m_elements.end())
            rebuild(it->second);
    }

    // Internal: used by handles and refs.
    std::shared_ptr<detail::Element> element(const std::shared_ptr<detail::ProviderDefBase> &def);
    void addWatcher(detail::Element &element);
    void removeWatcher(const std::shared_ptr<detail::Element> &element);
    void rebuild(const std::shared_ptr<detail::Element> &element);

private:
    void build(const std::shared_ptr<detail::Element> &element);
    void disposeElement(const std::shared_ptr<detail::Element> &element);
    void disposeLaterIfUnwatched(const std::shared_ptr<detail::Element> &element);
    static void dropDependencies(detail::Element &element);
    void failedRebuild(const std::shared_ptr<detail::Element> &element, const char *what);

    std::unordered_map<const detail::ProviderDefBase *, std::shared_ptr<detail::Element>>
        m_elements;
    bool m_destroying = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

template<class T> void detail::ProviderDef<T>::build(Element &element, Ref &ref) const
{
    std::shared_ptr<T> value = create(ref);
    element.value = value;
    std::weak_ptr<T> weak = value;
    if constexpr (std::is_base_of_v<Disposable, T>) {
        element.disposeValue = [weak] {
            if (auto v = weak.lock())
                v->dispose();
        };
    } else {
        element.disposeValue = [] {
        };
    }
    if constexpr (StateHolder<T>) {
        element.listenState = [weak](std::function<void()> fn) {
            if (auto v = weak.lock())
                return v->listen([fn = std::move(fn)](const typename T::StateType &) { fn(); });
            return Subscription();
        };
    } else {
        element.listenState = nullptr;
    }
}

template<class T> std::shared_ptr<T> Ref::watch(const Provider<T> &provider)
{
    return std::static_pointer_cast<T>(watchElement(provider.def(), false)->value);
}

template<class T>
requires detail::StateHolder<T> std::shared_ptr<T> Ref::watchState(const Provider<T> &provider)
{
    return std::static_pointer_cast<T>(watchElement(provider.def(), true)->value);
}

template<class T> std::shared_ptr<T> Ref::read(const Provider<T> &provider)
{
    return m_container.read(provider);
}

} // namespace state
