/*
 * Unit tests for the state layer. A StateNotifier holds one value and calls its listeners on every
 * setState. A ProviderContainer builds notifiers from Provider or ProviderFamily recipes and
 * shares one value per recipe, or per argument for a family. It rebuilds dependents that watch
 * another provider, and drops autoDispose values once no Watch holds them. The cases drive a small
 * CounterNotifier whose dispose bumps an outside counter, so each test can count how often a value
 * was created and disposed. Watches are scoped handles, and letting one go or calling release is
 * what ends an autoDispose value.
 */
#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace state;

// The state under test; setState always receives a whole new Counter rather than a change to the
// old one.
struct Counter
{
    int value = 0;
};

class CounterNotifier : public StateNotifier<Counter>
{
public:
    // start seeds the first state. When disposals is given it is bumped once per dispose, so a
    // test can count disposals from outside; null skips the counting.
    explicit CounterNotifier(int start = 0, int *disposals = nullptr)
        : StateNotifier(Counter {start})
        , m_disposals(disposals)
    { }
    // Builds the next Counter from the current value, so each call is announced to listeners as a
    // separate replacement.
    void increment() { setState(Counter {state().value + 1}); }
    // Counts before handing over to the base, whose dispose leaves the notifier unmounted and deaf
    // to later setState calls, as the tests below check.
    void dispose() override
    {
        if (m_disposals)
            ++*m_disposals;
        StateNotifier::dispose();
    }

private:
    // Not owned; it points into a Counts or a local int of the test body, which must outlive the
    // notifier.
    int *m_disposals;
};

// Tallies per provider: created counts calls of the create function, and disposed counts dispose
// calls on the notifiers it made.
struct Counts
{
    int created = 0;
    int disposed = 0;
};

// The create lambda records each build and wires the new notifier's disposals to counts.disposed.
// autoDispose chooses between a value dropped with its last watcher and one kept for the
// container's life. counts is captured by reference, so it must outlive every container that uses
// the returned provider.
Provider<CounterNotifier> counterProvider(Counts &counts, bool autoDispose)
{
    auto create = [&counts](Ref &) {
        ++counts.created;
        return std::make_shared<CounterNotifier>(0, &counts.disposed);
    };
    return autoDispose ? Provider<CounterNotifier>::autoDispose(create)
                       : Provider<CounterNotifier>::permanent(create);
}

TEST(StateNotifier, AnnouncesEveryReplacementEvenWhenEqual)
{
    CounterNotifier notifier;
    std::vector<int> seen;
    // listen adds nothing for the current state, so seen fills only from the three calls below.
    auto sub = notifier.listen([&](const Counter &c) { seen.push_back(c.value); });
    notifier.setState(Counter {0});
    notifier.setState(Counter {0});
    notifier.increment();
    // Three calls give three entries: setting 0 over 0 is announced both times, and the increment
    // then gives 1.
    EXPECT_EQ(seen, (std::vector<int> {0, 0, 1}));
}

TEST(StateNotifier, SubscriptionEndsWithItsHandleAndDisposeSilencesSetState)
{
    CounterNotifier notifier;
    int calls = 0;
    {
        // The handle lives only in this block, so the increment inside is heard and the one after
        // the block is not.
        auto sub = notifier.listen([&](const Counter &) { ++calls; });
        notifier.increment();
    }
    notifier.increment();
    EXPECT_EQ(calls, 1);

    auto sub = notifier.listen([&](const Counter &) { ++calls; });
    // After dispose, setState(42) is dropped: the state stays at 2 from the two increments, and
    // the still-held sub hears nothing, so calls stays 1.
    notifier.dispose();
    notifier.setState(Counter {42});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notifier.state().value, 2);
    EXPECT_FALSE(notifier.mounted());
}

TEST(StateNotifier, ListenerMayUnsubscribeAnotherWhileNotified)
{
    CounterNotifier notifier;
    int secondCalls = 0;
    Subscription second;
    // The first listener cancels the second during the same round; zero calls show that the
    // cancellation takes hold before the second would be reached.
    auto first = notifier.listen([&](const Counter &) { second.cancel(); });
    second = notifier.listen([&](const Counter &) { ++secondCalls; });
    notifier.increment();
    EXPECT_EQ(secondCalls, 0);
}

TEST(ProviderContainer, AutoDisposeWhenTheLastWatcherGoesPermanentSurvives)
{
    Counts autoCounts, permanentCounts;
    const auto autoProvider = counterProvider(autoCounts, true);
    const auto permanentProvider = counterProvider(permanentCounts, false);
    ProviderContainer container;
    {
        auto a = container.watch(autoProvider);
        auto b = container.watch(autoProvider);
        auto p = container.watch(permanentProvider);
        EXPECT_EQ(a.get(), b.get());
        // Dropping a early leaves b, which alone keeps the shared value alive until the block
        // ends.
        a.release();
        EXPECT_EQ(autoCounts.disposed, 0) << "one watcher is still there";
    }
    // Leaving the block drops b and p: the autoDispose value goes with its last watcher, and the
    // permanent one stays in the container.
    EXPECT_EQ(autoCounts.disposed, 1);
    EXPECT_FALSE(container.exists(autoProvider));
    EXPECT_EQ(permanentCounts.disposed, 0);
    EXPECT_TRUE(container.exists(permanentProvider));

    // A new watch after disposal calls create a second time, giving a fresh counter at 0.
    auto again = container.watch(autoProvider);
    EXPECT_EQ(autoCounts.created, 2) << "a disposed provider starts afresh";
    EXPECT_EQ(again->state().value, 0);
}

TEST(ProviderContainer, FamilyKeepsOneValuePerArgument)
{
    int created = 0;
    const auto family
        = ProviderFamily<CounterNotifier, QString>::autoDispose([&](Ref &, const QString &id) {
              ++created;
              return std::make_shared<CounterNotifier>(id.toInt());
          });
    ProviderContainer container;
    // Equal arguments map to one member: "17" twice yields the same value and "42" another, so
    // create runs twice; toInt turns "42" into the start state 42.
    auto w17 = container.watch(family(QStringLiteral("17")));
    auto w42 = container.watch(family(QStringLiteral("42")));
    auto w17b = container.watch(family(QStringLiteral("17")));
    EXPECT_EQ(w17.get(), w17b.get());
    EXPECT_NE(w17.get(), w42.get());
    EXPECT_EQ(w42->state().value, 42);
    EXPECT_EQ(created, 2);
}

TEST(ProviderContainer, DependentsAreRebuiltWhenWhatTheyWatchChanges)
{
    Counts sourceCounts;
    const auto source = counterProvider(sourceCounts, true);
    int holderBuilds = 0, stateBuilds = 0;
    const auto holderDependent = Provider<CounterNotifier>::autoDispose([&](Ref &ref) {
        ++holderBuilds;
        return std::make_shared<CounterNotifier>(ref.watch(source)->state().value * 10);
    });
    const auto stateDependent = Provider<CounterNotifier>::autoDispose([&](Ref &ref) {
        ++stateBuilds;
        return std::make_shared<CounterNotifier>(ref.watchState(source)->state().value * 100);
    });

    ProviderContainer container;
    auto holderWatch = container.watch(holderDependent);
    auto stateWatch = container.watch(stateDependent);
    int rebinds = 0;
    // onReplaced fires when the container swaps the value behind this watch. listenState keeps its
    // listener on whichever value is current.
    auto rebind = stateWatch.onReplaced([&] { ++rebinds; });
    std::vector<int> followed;
    stateWatch.listenState([&](const Counter &c) { followed.push_back(c.value); });

    // source goes from 0 to 1. The state dependent rebuilds with 1 * 100 = 100 and its listener
    // hears 100 from the new value. The holder dependent watched only the notifier, so it is not
    // rebuilt.
    container.read(source)->increment();
    EXPECT_EQ(stateBuilds, 2) << "a state watch rebuilds on every new state";
    EXPECT_EQ(stateWatch->state().value, 100);
    EXPECT_EQ(rebinds, 1) << "the screen is told to re-bind";
    EXPECT_EQ(followed, (std::vector<int> {100})) << "the listener moved to the new holder";
    EXPECT_EQ(holderBuilds, 1) << "a holder watch ignores state changes";

    // invalidate disposes the source notifier and builds a fresh one at 0, so the holder dependent
    // rebuilds with 0 * 10 = 0.
    container.invalidate(source);
    EXPECT_EQ(holderBuilds, 2) << "a holder watch rebuilds when the holder is replaced";
    EXPECT_EQ(sourceCounts.disposed, 1);
    EXPECT_EQ(holderWatch->state().value, 0);

    // With both dependents released, nothing watches the autoDispose source any more, so it leaves
    // as well.
    holderWatch.release();
    stateWatch.release();
    EXPECT_FALSE(container.exists(source)) << "dependents released the source";
}

TEST(ProviderContainer, DisposedHolderIgnoresLateSetState)
{
    Counts counts;
    const auto provider = counterProvider(counts, true);
    ProviderContainer container;
    std::shared_ptr<CounterNotifier> kept;
    {
        auto w = container.watch(provider);
        // The shared pointer outlives the watch: the object stays reachable, but the container has
        // already disposed it.
        kept = w.get(); // what an operation still running would hold
    }
    ASSERT_FALSE(kept->mounted());
    int calls = 0;
    // Listening on the unmounted notifier still gives a handle, but increment on it reaches no
    // listener.
    auto sub = kept->listen([&](const Counter &) { ++calls; });
    kept->increment();
    EXPECT_EQ(calls, 0);
}

} // namespace

namespace {

TEST(StateNotifier, ListenerThatSetsStateLeavesEveryoneOnTheLatestInOrder)
{
    CounterNotifier notifier;
    std::vector<int> first, second, third;
    auto a = notifier.listen([&](const Counter &c) { first.push_back(c.value); });
    auto b = notifier.listen([&](const Counter &c) {
        second.push_back(c.value);
        if (c.value == 1)
            notifier.setState(Counter {2});
    });
    auto c = notifier.listen([&](const Counter &c) { third.push_back(c.value); });
    // Trace: increment sets 1; a hears 1, then b hears 1 and sets 2 from inside its callback. The
    // 2 is then delivered to a, b and c in turn. c never receives 1, so the first round stops
    // before c once a newer state exists.
    notifier.increment();
    EXPECT_EQ(first, (std::vector<int> {1, 2}));
    EXPECT_EQ(second, (std::vector<int> {1, 2}));
    EXPECT_EQ(third, (std::vector<int> {2})) << "never the new state and then the stale one";
    EXPECT_EQ(notifier.state().value, 2);
}

TEST(ProviderContainer, ACreateThatThrowsLeavesNothingBehindAndIsTriedAgain)
{
    int attempts = 0;
    const auto flaky = Provider<CounterNotifier>::autoDispose([&](Ref &) {
        if (++attempts == 1)
            throw std::runtime_error("not yet");
        return std::make_shared<CounterNotifier>(7);
    });
    ProviderContainer container;
    // The first create throws through watch to the caller, and nothing is registered for flaky;
    // the next watch calls create again and gets 7.
    EXPECT_THROW(container.watch(flaky), std::runtime_error);
    EXPECT_FALSE(container.exists(flaky));
    auto w = container.watch(flaky);
    ASSERT_NE(w.get(), nullptr);
    EXPECT_EQ(w->state().value, 7);
    EXPECT_EQ(attempts, 2);
}

TEST(ProviderContainer, ARebuildThatThrowsKeepsNoDisposedValueAndSkipsNoListener)
{
    Counts sourceCounts;
    const auto source = counterProvider(sourceCounts, true);
    int builds = 0;
    int disposals = 0;
    const auto dependent = Provider<CounterNotifier>::autoDispose([&](Ref &ref) {
        // The source state is read before the count and the throw, so builds counts failed
        // attempts as well.
        const int v = ref.watchState(source)->state().value;
        ++builds;
        if (v == 1)
            throw std::runtime_error("cannot build for 1");
        return std::make_shared<CounterNotifier>(v * 10, &disposals);
    });
    ProviderContainer container;
    auto watchSource = container.watch(source);
    auto watchDependent = container.watch(dependent);
    std::vector<int> heard;
    auto later = watchSource->listen([&](const Counter &c) { heard.push_back(c.value); });

    // source goes from 0 to 1. The dependent's rebuild throws for 1, its old value (state 0) is
    // disposed once, and the watch is left empty. The listener registered after the dependent
    // still hears 1.
    watchSource->increment(); // the dependent's rebuild throws
    EXPECT_EQ(heard, (std::vector<int> {1})) << "the listener after the failed rebuild still runs";
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(watchDependent.get(), nullptr) << "no disposed value left in place";

    // source goes to 2. read yields a value built for 2, 2 * 10 = 20, and the earlier watch now
    // points at it.
    watchSource->increment();
    auto fresh = container.read(dependent);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->state().value, 20);
    EXPECT_EQ(watchDependent.get(), fresh) << "watchers follow the new value";
}

TEST(ProviderContainer, ReadDoesNotKeepAnUnwatchedAutoDisposeValueAlive)
{
    Counts counts;
    const auto provider = counterProvider(counts, true);
    ProviderContainer container;
    // read returns a shared pointer but registers no watcher. Once pending events run, the
    // container drops the unwatched autoDispose value, although value still refers to the
    // notifier.
    auto value = container.read(provider);
    EXPECT_TRUE(container.exists(provider));
    QCoreApplication::processEvents();
    EXPECT_FALSE(container.exists(provider));
    EXPECT_EQ(counts.disposed, 1);

    // A value somebody watches stays, however often it is read.
    auto watch = container.watch(provider);
    (void)container.read(provider);
    // With a watch held, the same event pass leaves the value in place even after another read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(container.exists(provider));
}

TEST(ProviderContainer, FamilyForgetsMembersOnceTheirValueIsDisposed)
{
    const auto family = ProviderFamily<CounterNotifier, int>::autoDispose(
        [](Ref &, const int &id) { return std::make_shared<CounterNotifier>(id); });
    ProviderContainer container;
    {
        // Holds 100 watches, one per id, so every member stays alive until the block ends.
        std::vector<Watch<CounterNotifier>> watches;
        for (int id = 0; id < 100; ++id)
            watches.push_back(container.watch(family(id)));
        // size counts members whose value is alive: one per distinct id, 100 here.
        EXPECT_EQ(family.size(), 100u);
        EXPECT_EQ(watches[42]->state().value, 42);
    }
    // Every watch went with the block, so every value was disposed and the family forgot all its
    // members; watching 42 again makes exactly one new member.
    EXPECT_EQ(family.size(), 0u);
    auto again = container.watch(family(42));
    EXPECT_EQ(again->state().value, 42);
    EXPECT_EQ(family.size(), 1u);
}

} // namespace
