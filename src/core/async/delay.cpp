#include "core/async/delay.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace async {

QCoro::Task<void> delay(int ms)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(ms);
    auto waiting = qCoro(timer).waitForTimeout();
    co_await std::move(waiting);
}

} // namespace async
