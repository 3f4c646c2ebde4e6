// Downloads one file through FichaRepositoryImpl (stream to a temporary file, folder "dialog",
// atomic commit) and reports wall time and peak memory against the idle process.
#include "core/dialogs/native_dialogs.h"
#include "core/net/api_config.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {
class FixedFolder : public dialogs::NativeDialogs
{
public:
    explicit FixedFolder(QString folder)
        : m_folder(std::move(folder))
    { }
    QCoro::Task<std::optional<QString>> chooseFolder() override { co_return m_folder; }
    QCoro::Task<std::optional<QString>> chooseFile(QStringList) override { co_return std::nullopt; }

private:
    QString m_folder;
};

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QCoro::Task<void> run(QString name, int *status)
{
    fichas::FichaRepositoryImpl repository;
    const long idle = peakKiB();
    QElapsedTimer clock;
    clock.start();
    try {
        auto download = repository.download(QStringLiteral("bench"), name);
        const bool saved = co_await std::move(download);
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("client: saved=%d seconds=%.2f idle_kib=%ld peak_kib=%ld above_idle_mib=%.1f\n",
                    saved, seconds, idle, peakKiB(), (peakKiB() - idle) / 1024.0);
        *status = saved ? 0 : 1;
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BASE_URL NAME FOLDER\n", argv[0]);
        return 2;
    }
    net::setApiBaseUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    dialogs::setNativeDialogs(std::make_shared<FixedFolder>(QString::fromLocal8Bit(argv[3])));
    int status = 1;
    const QString name = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(0, &app, [&] {
        auto task = run(name, &status);
        Q_UNUSED(task);
    });
    QCoreApplication::exec();
    return status;
}
