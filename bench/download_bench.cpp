// Downloads one file through FichaRepositoryImpl (stream to a temporary file, folder "dialog",
// atomic commit) and reports wall time and peak memory against the idle process.
#include "bench_support.h"
#include "core/net/api_config.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BASE_URL NAME FOLDER\n", argv[0]);
        return 2;
    }
    net::setApiBaseUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    dialogs::setNativeDialogs(std::make_shared<bench::FixedChoice>(
        bench::FixedChoice::Kind::folder, QString::fromLocal8Bit(argv[3])));
    const QString name = QString::fromLocal8Bit(argv[2]);
    fichas::FichaRepositoryImpl repository;
    return bench::timeTransfer("saved",
                               [&] { return repository.download(QStringLiteral("bench"), name); });
}
