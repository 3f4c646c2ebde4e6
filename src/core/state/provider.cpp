/*
 * Runs the provider container: an element is made per definition on first use and built through a
 * Ref, which records the dependencies it watches and subscribes to their replacement (and, for
 * state watches, their state). A replaced dependency rebuilds its dependents; an auto-disposing
 * element is disposed when its last WatchHandle goes, or at the next event-loop turn after an
 * unwatched read. A rebuild that throws leaves the element marked failed, and the next lookup
 * builds it again.
 */
#include "core/state/provider.h"

#include <QLoggingCategory>
#include <QTimer>

#include <exception>

namespace state {

Q_LOGGING_CATEGORY(lcState, "portal.state")

WatchHandle::WatchHandle(ProviderContainer *container, std::shared_ptr<detail::Element> element)
    : m_container(container)
    , m_element(std::move(element))
{
    // A default or moved-from handle counts no watcher.
    if (m_container && m_element)
        m_container->addWatcher(*m_element);
}

// The source loses its container, so its destructor cannot lower the count a second time.
WatchHandle::WatchHandle(WatchHandle &&other) noexcept
    : m_container(std::exchange(other.m_container, nullptr))
    , m_element(std::move(other.m_element))
    , m_extras(std::move(other.m_extras))
{ }

WatchHandle &WatchHandle::operator=(WatchHandle &&other) noexcept
{
    if (this != &other) {
        // The element watched so far is released before taking over the other one.
        release();
        m_container = std::exchange(other.m_container, nullptr);
        m_element = std::move(other.m_element);
        m_extras = std::move(other.m_extras);
    }
    return *this;
}

WatchHandle::~WatchHandle()
{
    release();
}

void WatchHandle::release()
{
    // The listeners tied to this watch go before the watcher count drops.
    m_extras.clear();
    // m_element is emptied before removeWatcher, which may dispose the element, so valid() is
    // already false while that runs.
    auto element = std::move(m_element);
    m_element.reset();
    if (m_container && element)
        m_container->removeWatcher(element);
    m_container = nullptr;
}

Ref::Ref(ProviderContainer &container, std::shared_ptr<detail::Element> self)
    : m_container(container)
    , m_self(std::move(self))
{ }

std::shared_ptr<detail::Element>
Ref::watchElement(const std::shared_ptr<detail::ProviderDefBase> &def, bool stateWatch)
{
    // Creates or reuses the dependency; a throw here propagates out of the build that asked for
    // it.
    auto dependency = m_container.element(def);
    // This handle, stored on the dependent, holds the dependency's watcher count up for as long as
    // the dependent keeps it.
    m_self->dependencyWatches.push_back(std::make_shared<WatchHandle>(&m_container, dependency));
    std::weak_ptr<detail::Element> weakSelf = m_self;
    auto container = &m_container;
    // A weak reference keeps the dependency's listener list from holding the dependent; a disposed
    // dependent is not rebuilt.
    auto rebuildSelf = [weakSelf, container] {
        auto self = weakSelf.lock();
        if (self && self->alive)
            container->rebuild(self);
    };
    m_self->dependencySubscriptions.push_back(dependency->replaced.add(rebuildSelf));
    if (stateWatch && dependency->listenState)
        m_self->dependencySubscriptions.push_back(dependency->listenState(rebuildSelf));
    return dependency;
}

ProviderContainer::~ProviderContainer()
{
    // With m_destroying set, removeWatcher, rebuild and queued disposal do nothing, so releasing
    // the watches below disposes and erases nothing more.
    m_destroying = true;
    // Dependents first would be ideal; disposal is idempotent, so any order is safe.
    auto elements = std::move(m_elements);
    for (auto &[def, element] : elements) {
        element->alive = false;
        element->dependencySubscriptions.clear();
        if (element->disposeValue)
            element->disposeValue();
    }
    // Watches are released only after every value has been disposed in the first pass.
    for (auto &[def, element] : elements)
        element->dependencyWatches.clear();
}

std::shared_ptr<detail::Element>
ProviderContainer::element(const std::shared_ptr<detail::ProviderDefBase> &def)
{
    // Elements are keyed by the raw definition pointer; defOwner keeps that definition alive while
    // its element exists.
    auto it = m_elements.find(def.get());
    if (it != m_elements.end()) {
        auto existing = it->second;
        // On success, replaced is notified so that dependents and watches bind to the new value;
        // on a throw, the element stays failed with no dependencies.
        if (existing->failed) {
            // Its last rebuild threw: whoever asks now gets a fresh attempt (and its error).
            try {
                build(existing);
            } catch (...) {
                dropDependencies(*existing);
                throw;
            }
            existing->failed = false;
            existing->replaced.notify();
        }
        return existing;
    }
    auto element = std::make_shared<detail::Element>();
    element->def = def.get();
    element->defOwner = def;
    // Inserted before building, so looking up the same definition during its own build finds this
    // element and does not make a second one.
    m_elements.emplace(def.get(), element);
    try {
        build(element);
    } catch (...) {
        // No half-made element stays behind: the next watch or read tries again.
        m_elements.erase(def.get());
        element->alive = false;
        dropDependencies(*element);
        throw;
    }
    return element;
}

void ProviderContainer::dropDependencies(detail::Element &element)
{
    element.dependencySubscriptions.clear();
    // The vector is emptied before the handles are destroyed, because destroying them may dispose
    // dependencies and re-enter the container.
    auto watches = std::move(element.dependencyWatches);
    element.dependencyWatches.clear();
    watches.clear();
}

void ProviderContainer::disposeLaterIfUnwatched(const std::shared_ptr<detail::Element> &element)
{
    if (!element->def->autoDispose || element->watchers > 0 || element->disposalQueued
        || m_destroying)
        return;
    element->disposalQueued = true;
    // The timer lambda captures this, so the weak lifetime token tells whether the container has
    // been destroyed before it fires.
    std::weak_ptr<int> lifetime = m_lifetime;
    std::weak_ptr<detail::Element> weak = element;
    QTimer::singleShot(0, [this, lifetime, weak] {
        if (lifetime.expired())
            return;
        auto e = weak.lock();
        if (!e)
            return;
        // Clearing the flag lets a later read queue a disposal again.
        e->disposalQueued = false;
        const auto it = m_elements.find(e->def);
        // Since the disposal was queued, the element may have gained a watcher, been disposed, or
        // been replaced in the map by a new element for the same definition.
        if (e->alive && e->watchers == 0 && it != m_elements.end() && it->second == e)
            disposeElement(e);
    });
}

void ProviderContainer::build(const std::shared_ptr<detail::Element> &element)
{
    Ref ref(*this, element);
    element->def->build(*element, ref);
}

void ProviderContainer::addWatcher(detail::Element &element)
{
    ++element.watchers;
}

void ProviderContainer::removeWatcher(const std::shared_ptr<detail::Element> &element)
{
    if (m_destroying)
        return;
    // The count always drops; disposal happens only when it reaches zero on a live auto-disposing
    // element, and permanent elements stay at zero watchers.
    if (--element->watchers > 0 || !element->alive || !element->def->autoDispose)
        return;
    disposeElement(element);
}

void ProviderContainer::rebuild(const std::shared_ptr<detail::Element> &element)
{
    if (!element->alive || m_destroying)
        return;
    // Build the new value before letting go of the old dependencies, so that a shared dependency is
    // not disposed and re-created in between.
    auto oldDispose = std::move(element->disposeValue);
    // Old watches stay in a local until the new build is done; old subscriptions are dropped now,
    // so old dependencies cannot trigger this element during the build.
    auto oldWatches = std::move(element->dependencyWatches);
    auto oldSubscriptions = std::move(element->dependencySubscriptions);
    element->dependencyWatches.clear();
    element->dependencySubscriptions.clear();
    oldSubscriptions.clear();
    // The old value is disposed before the new one is built.
    if (oldDispose)
        oldDispose();
    try {
        build(element);
    } catch (const std::exception &e) {
        // A failed rebuild does not propagate; the old watches are released when this function
        // returns.
        failedRebuild(element, e.what());
        return;
    } catch (...) {
        failedRebuild(element, "unknown error");
        return;
    }
    oldWatches.clear();
    // Listeners hear of the new value only after the old dependencies are let go.
    element->replaced.notify();
}

void ProviderContainer::failedRebuild(const std::shared_ptr<detail::Element> &element,
                                      const char *what)
{
    // The old value is disposed already; keep none in place, and let the caller that triggered
    // the rebuild go on with its other listeners. The next watch or read builds again.
    qCWarning(lcState, "rebuilding %s failed: %s", element->def->name.c_str(), what);
    element->value.reset();
    element->disposeValue = nullptr;
    // Without listenState, dependents that watch this element later do not subscribe to a value
    // that is gone.
    element->listenState = nullptr;
    element->failed = true;
    dropDependencies(*element);
}

void ProviderContainer::disposeElement(const std::shared_ptr<detail::Element> &element)
{
    // Marked dead first, so any rebuild or queued disposal set off by the steps below is ignored.
    element->alive = false;
    m_elements.erase(element->def);
    element->dependencySubscriptions.clear();
    if (element->disposeValue)
        element->disposeValue();
    element->value.reset();
    // Listeners on this element are removed and hear nothing more from it.
    element->replaced.clear();
    // Releasing our own watches may dispose the providers we depended on.
    auto watches = std::move(element->dependencyWatches);
    watches.clear();
}

} // namespace state
