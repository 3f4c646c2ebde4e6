#include "core/async/fire_and_forget.h"

#include <QLoggingCategory>

#include <exception>

namespace async {

Q_LOGGING_CATEGORY(lcAsync, "portal.async")

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcAsync, "%s failed: %s", qPrintable(what), e.what());
    } catch (...) {
        qCWarning(lcAsync, "%s failed with an unknown error", qPrintable(what));
    }
}

} // namespace

void fireAndForget(QCoro::Task<void> task, QString what)
{
    // The returned task is dropped on purpose: it finishes on its own and catches everything.
    auto detached = guarded(std::move(task), std::move(what));
    Q_UNUSED(detached);
}

} // namespace async
