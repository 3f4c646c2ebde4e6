#pragma once

#include <qcoro/qcorotask.h>

namespace async {

// Waits at least `ms` milliseconds (a precise timer: coarse timers may fire up to 5% early).
QCoro::Task<void> delay(int ms);

} // namespace async
