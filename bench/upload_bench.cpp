// Uploads one archive through CargaRepositoryImpl (file "dialog", one-part multipart streamed
// from disk) and reports wall time and peak memory against the idle process.
#include "bench_support.h"
#include "core/net/api_config.h"
#include "features/carga/infrastructure/repositories/carga_repository_impl.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BASE_URL ARCHIVE\n", argv[0]);
        return 2;
    }
    net::setApiBaseUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    dialogs::setNativeDialogs(std::make_shared<bench::FixedChoice>(
        bench::FixedChoice::Kind::file, QString::fromLocal8Bit(argv[2])));
    carga::CargaRepositoryImpl repository;
    return bench::timeTransfer("accepted",
                               [&] { return repository.cargaFichas(QStringLiteral("bench")); });
}
