#pragma once

#include "core/net/http_client.h"
#include "features/carga/domain/datasources/carga_datasource.h"

#include <memory>

namespace carga {

class CargaDatasourceImpl : public CargaDatasource
{
public:
    explicit CargaDatasourceImpl(std::shared_ptr<net::HttpClient> client);

    QCoro::Task<bool> cargaFichas(QString token) override;
    QCoro::Task<bool> cargaImagenes(QString token) override;
    QCoro::Task<bool> cargaFlyers(QString token) override;
    QCoro::Task<QList<Flyer>> getFlyers(QString token) override;
    QCoro::Task<bool> deleteFlyer(QString token, QString nombre) override;

private:
    std::shared_ptr<net::HttpClient> m_client;
};

// The file name an archive is sent under: the chosen path after its last "/" (a path without
// "/" is sent whole).
[[nodiscard]] QString uploadFileName(const QString &path);

} // namespace carga
