// Scrolls the flyer gallery from top to bottom at a steady pace against a local server and reports
// the longest stall of the GUI thread and the peak memory above the idle client.
//
//   bench_gallery make-previews DIR COUNT   writes COUNT distinct 1600x1600 JPEG previews
//   bench_gallery run BASE_URL              opens the gallery at 1280x800 and scrolls to the end
#include "bench_support.h"
#include "config/theme/app_theme.h"
#include "core/net/api_config.h"
#include "core/state/provider.h"
#include "features/fichas/presentation/providers/flyers_provider.h"
#include "features/fichas/presentation/screens/donwload_flyers_screen.h"
#include "ui/picture_cache.h"
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using namespace Qt::StringLiterals;

// Resident memory now, from the kernel's own count.
double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// CPU time of the calling thread: a wall-clock gap with little CPU time in it is the scheduler
// giving the core to another process, not the window being busy.
qint64 threadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double peakMiB()
{
    return bench::peakKiB() / 1024.0;
}

int makePreviews(const QString &dir, int count)
{
    QDir().mkpath(dir);
    QRandomGenerator random(42);
    for (int i = 0; i < count; ++i) {
        // Busy content compresses like a photograph, not like a flat colour.
        QImage image(1600, 1600, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor::fromHsv(i * 37 % 360, 120, 220));
        for (int k = 0; k < 400; ++k) {
            p.setBrush(QColor::fromRgb(random.generate()));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPoint(random.bounded(1600), random.bounded(1600)),
                          random.bounded(20, 160), random.bounded(20, 160));
        }
        p.setPen(Qt::white);
        p.setFont(QFont(u"Sans"_s, 120, QFont::Bold));
        p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        p.end();
        if (!image.save(dir + u"/"_s + QString::number(i) + u".jpg"_s, "JPG", 85))
            return 1;
    }
    return 0;
}

int run(const QUrl &baseUrl, int pixelsPerTick)
{
    net::setApiBaseUrl(baseUrl);
    apptheme::installTheme(*qApp, apptheme::AppTheme().getTheme());
    state::ProviderContainer container;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(1280, 800);
    window.show();
    // Idle: the window up and settled, before the gallery exists.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double idle = residentMiB();

    auto *screen = new fichas::DownloadFlyersScreen(container, &window);
    layout->addWidget(screen);
    auto *grid = screen->findChild<QAbstractScrollArea *>();
    auto holder = container.read(fichas::flyersProvider);

    // The GUI thread's longest stall: the largest gap between ticks of a fast timer. Until the
    // first page is on screen the window is opening, which is counted apart.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 lastCpu = 0;
    qint64 longestGap = 0;
    qint64 longestBusy = 0; // GUI-thread CPU time between two ticks
    qint64 openingGap = 0;
    bool scrolling = false;
    const bool trace = std::getenv("BENCH_TRACE") != nullptr;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (lastTick > 0) {
            qint64 &worst = scrolling ? longestGap : openingGap;
            worst = qMax(worst, now - lastTick);
            if (scrolling)
                longestBusy = qMax(longestBusy, cpu - lastCpu);
            if (trace && now - lastTick > 20'000'000)
                std::fprintf(stderr, "stall %.1f ms (cpu %.1f ms) at %.2f s, scrolled to %d\n",
                             (now - lastTick) / 1e6, (cpu - lastCpu) / 1e6, now / 1e9,
                             grid->verticalScrollBar()->value());
        }
        lastTick = now;
        lastCpu = cpu;
    });
    heartbeat.start(2);

    // A steady scroll, one step per frame, until the last page is on screen.
    double sampledPeak = 0;
    double firstPage = 0;
    QTimer scroller;
    scroller.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        sampledPeak = qMax(sampledPeak, residentMiB());
        QScrollBar *bar = grid->verticalScrollBar();
        const auto &s = holder->state();
        if (!scrolling) {
            if (s.flyers.isEmpty() || bar->maximum() == 0)
                return;
            scrolling = true;
            firstPage = residentMiB();
        }
        if (s.isLastPage && bar->value() == bar->maximum()) {
            scroller.stop();
            QTimer::singleShot(1000, qApp, [] { QCoreApplication::exit(0); });
            return;
        }
        bar->setValue(qMin(bar->maximum(), bar->value() + pixelsPerTick));
    });
    scroller.start(16);
    QApplication::exec();
    sampledPeak = qMax(sampledPeak, residentMiB());

    const double seconds = clock.elapsed() / 1000.0;
    const auto &s = holder->state();
    auto *cache = grid->findChild<ui::PictureCache *>();
    std::printf("flyers=%lld seconds=%.1f longest_stall_ms=%.1f (gui_cpu_in_it_max %.1f) "
                "opening_stall_ms=%.1f "
                "idle_mib=%.1f first_page_above_idle_mib=%.1f peak_above_idle_mib=%.1f "
                "(rusage %.1f) end_above_idle_mib=%.1f picture_cache_mib=%.1f\n",
                static_cast<long long>(s.flyers.size()), seconds, longestGap / 1e6,
                longestBusy / 1e6, openingGap / 1e6, idle, firstPage - idle, sampledPeak - idle,
                peakMiB() - idle, residentMiB() - idle,
                cache ? cache->cachedBytes() / double(1 << 20) : 0.0);
    return s.flyers.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"make-previews"_s)
        return makePreviews(args[2], args[3].toInt());
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"run"_s)
        return run(QUrl(args[2]), args.size() == 4 ? args[3].toInt() : 80);
    std::fprintf(stderr, "usage: %s make-previews DIR COUNT | run BASE_URL [PIXELS_PER_FRAME]\n",
                 argv[0]);
    return 2;
}
