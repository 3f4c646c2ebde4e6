#include "core/async/delay.h"

#include <QTimer>

#include <coroutine>

namespace async {

namespace {

// A single-shot timer that resumes the awaiting coroutine. (QCoro's timer and signal awaiters
// bind QTimer's private-signal argument through a null reference.)
struct Sleep
{
    int ms;
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QTimer::singleShot(ms, Qt::PreciseTimer, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<void> delay(int ms)
{
    co_await Sleep {ms};
}

} // namespace async
