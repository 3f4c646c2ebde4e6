#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace async {

// Runs a task nobody awaits. Whatever it throws is caught and logged as a warning (never with
// secrets: only `what` and the exception's type-level description), and the program goes on.
void fireAndForget(QCoro::Task<void> task, QString what);

template<class T> void fireAndForget(QCoro::Task<T> task, QString what)
{
    fireAndForget(
        [](QCoro::Task<T> inner) -> QCoro::Task<void> {
            co_await std::move(inner);
        }(std::move(task)),
        std::move(what));
}

} // namespace async
