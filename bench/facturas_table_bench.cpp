// The invoices screen with N invoices: time from the decoded answer reaching the invoice list
// holder to the table painted, and the memory the table adds above the decoded list.
// Usage: bench_facturas_table [N...]   (default 1000 10000 100000)
#include "config/theme/app_theme.h"
#include "core/net/api_config.h"
#include "core/net/json_read.h"
#include "features/fichas/infrastructure/mappers/catalogue_mappers.h"
#include "features/fichas/presentation/providers/facturas_form_provider.h"
#include "features/fichas/presentation/providers/facturas_provider.h"
#include "features/fichas/presentation/screens/facturas_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace fichas::facturas;

namespace {

// Resident set size in KiB (Linux only: the benchmark runs on the build machine).
long residentKiB()
{
    // Reads the second field of /proc/self/statm, the resident page count, and multiplies it by 4:
    // 1000 pages give 4000 KiB. It returns -1 when the file cannot be opened or has fewer than two
    // fields.
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

// Builds N invoices as compact JSON. Every 50th row is "NV", and rows with i divisible by 3 are
// "Cancelada". Dates cycle through months 1 to 12 and days 1 to 28, zero-padded, so i = 13 gives
// "2024-02-14T10:15:00".
QByteArray answer(int n)
{
    QJsonArray array;
    for (int i = 0; i < n; ++i)
        array.append(QJsonObject {
            {u"cve_factu"_s, i % 50 == 0 ? u"NV"_s : u"A"_s},
            {u"no_fac"_s, QString::number(100000 + i)},
            {u"falta_fac"_s,
             u"2024-%1-%2T10:15:00"_s.arg(i % 12 + 1, 2, 10, QChar(u'0'))
                 .arg(i % 28 + 1, 2, 10, QChar(u'0'))},
            {u"total_fac"_s, 1234.5 + i},
            {u"status_fac"_s, i % 3 ? u"Pagada"_s : u"Cancelada"_s},
        });
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Marks fractional numbers before parsing, then maps each element with FacturaMapper. A body that
// is not an array yields an empty list.
QList<fichas::Factura> decode(const QByteArray &body)
{
    QList<fichas::Factura> out;
    const QJsonArray array
        = QJsonDocument::fromJson(net::json::markFractionalNumbers(body)).array();
    out.reserve(array.size());
    for (const auto &v : array)
        out.append(fichas::FacturaMapper::facturaJsontoEntity(v.toObject()));
    return out;
}

// Three passes let events posted while handling earlier ones, such as a model reset followed by
// layout, run before the clock is read.
void flush()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    // A caller's platform choice wins; otherwise the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    apptheme::installTheme(app, apptheme::AppTheme().getTheme());
    // Nobody listens there: the screen's own first load ends at once with an empty list.
    net::setApiBaseUrl(QUrl(u"http://127.0.0.1:1/"_s));

    std::vector<int> sizes;
    // A non-numeric argument becomes 0 rows.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    std::printf("%8s %12s %12s %12s %14s %14s %12s\n", "rows", "decode_ms", "first_ms", "median_ms",
                "decoded_kib", "table_kib", "B/row");
    for (const int n : sizes) {
        // A fresh container and screen for each size, so no state from the previous size carries
        // over.
        state::ProviderContainer container;
        auto *screen = new FacturasScreen(container);
        screen->resize(1280, 800);
        screen->show();
        auto form = container.read(facturasFormProvider);
        // Waits, 20 ms at a time, for the screen's own first load to stop posting, so it cannot
        // overwrite the list set below.
        while (form->state().isPosting)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        flush();
        screen->repaint();
        auto holder = container.read(facturasProvider);

        const QByteArray body = answer(n);
        // The difference between these two readings is the decoded list's own growth, reported as
        // decoded_kib.
        const long beforeDecode = residentKiB();
        QElapsedTimer clock;
        clock.start();
        QList<fichas::Factura> facturas = decode(body);
        const double decodeMs = clock.nsecsElapsed() / 1e6;
        const long decoded = residentKiB();

        // Arrival to painted: the holder's new state, the model reset, layout and a full paint.
        std::vector<double> runs;
        long withTable = 0;
        // Each run after the first clears the list first, so every timed run goes from empty to
        // full. After sorting, runs[3] of the 7 is the median, and runs.front() was saved
        // beforehand as the cold first time.
        for (int run = 0; run < 7; ++run) {
            if (run > 0) {
                holder->setState(
                    holder->state().copyWith(QString(), QString(), QList<fichas::Factura>()));
                flush();
                screen->repaint();
            }
            clock.restart();
            holder->setState(holder->state().copyWith(QString(), QString(), facturas));
            flush();
            screen->repaint();
            runs.push_back(clock.nsecsElapsed() / 1e6);
            if (run == 0)
                withTable = residentKiB();
        }
        const double first = runs.front();
        std::sort(runs.begin(), runs.end());
        // Only the first run's reading counts. For example, 5000 KiB over 10000 rows is 512 B/row.
        const long tableKiB = withTable - decoded;
        std::printf("%8d %12.1f %12.1f %12.1f %14ld %14ld %12.1f\n", n, decodeMs, first,
                    runs[runs.size() / 2], decoded - beforeDecode, tableKiB, tableKiB * 1024.0 / n);
        std::fflush(stdout);
        // Deleted while its container is still alive, since the container goes out of scope only
        // at the end of this iteration.
        delete screen;
    }
    return 0;
}
