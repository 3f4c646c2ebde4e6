/*
 * Checks that async::fireAndForget runs a task without being awaited, logs a task's exception
 * under the given label and still runs later tasks. It also checks that the test await helper
 * rethrows a task's exception instead of waiting forever.
 */
#include "core/async/fire_and_forget.h"
#include "support/core/await.h"
#include "support/core/log_capture.h"

#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace {

// Throws only after a 5 ms timer, so the failure arrives after the caller has already moved on.
QCoro::Task<int> failLater()
{
    QTimer timer;
    timer.start(5);
    co_await timer;
    throw std::runtime_error("boom");
}

QCoro::Task<void> succeedLater(bool *flag)
{
    QTimer timer;
    timer.start(5);
    co_await timer;
    *flag = true;
}

TEST(FireAndForget, ThrowingTaskIsLoggedAndTheProgramGoesOn)
{
    testsupport::LogCapture log;
    async::fireAndForget(failLater(), QStringLiteral("sample work"));
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return log.contains(QStringLiteral("sample work")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("boom")));

    bool ran = false;
    async::fireAndForget(succeedLater(&ran), QStringLiteral("next work"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return ran; }));
}

TEST(AwaitHelper, RethrowsInsteadOfHanging)
{
    EXPECT_THROW(testsupport::await(failLater()), std::runtime_error);
}

} // namespace
