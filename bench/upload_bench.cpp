// Uploads one archive through CargaRepositoryImpl (file "dialog", one-part multipart streamed
// from disk) and reports wall time and peak memory against the idle process.
#include "core/dialogs/native_dialogs.h"
#include "core/net/api_config.h"
#include "features/carga/infrastructure/repositories/carga_repository_impl.h"
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {
class FixedFile : public dialogs::NativeDialogs
{
public:
    explicit FixedFile(QString file)
        : m_file(std::move(file))
    { }
    QCoro::Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseFile(QStringList) override { co_return m_file; }

private:
    QString m_file;
};

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QCoro::Task<void> run(int *status)
{
    carga::CargaRepositoryImpl repository;
    const long idle = peakKiB();
    QElapsedTimer clock;
    clock.start();
    try {
        auto upload = repository.cargaFichas(QStringLiteral("bench"));
        const bool accepted = co_await std::move(upload);
        const double seconds = clock.elapsed() / 1000.0;
        std::printf(
            "client: accepted=%d seconds=%.2f idle_kib=%ld peak_kib=%ld above_idle_mib=%.1f\n",
            accepted, seconds, idle, peakKiB(), (peakKiB() - idle) / 1024.0);
        *status = accepted ? 0 : 1;
    } catch (const std::exception &e) {
        std::printf("client: failed: %s\n", e.what());
        *status = 1;
    }
    QCoreApplication::exit(*status);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BASE_URL ARCHIVE\n", argv[0]);
        return 2;
    }
    net::setApiBaseUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    dialogs::setNativeDialogs(std::make_shared<FixedFile>(QString::fromLocal8Bit(argv[2])));
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        auto task = run(&status);
        Q_UNUSED(task);
    });
    QCoreApplication::exec();
    return status;
}
