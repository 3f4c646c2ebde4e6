/*
 * Declares the repository used by the upload providers. It is built either on a default data
 * source or on one passed in, so another CargaDatasource can be injected.
 */
#pragma once

#include "features/carga/domain/repositories/carga_repository.h"

#include <memory>

namespace carga {

// Forwards everything unchanged to its own data source (and HTTP client).
class CargaRepositoryImpl : public CargaRepository
{
public:
    CargaRepositoryImpl();
    // Takes shared ownership of the given data source.
    explicit CargaRepositoryImpl(std::shared_ptr<CargaDatasource> datasource);

    QCoro::Task<bool> cargaFichas(QString token) override;
    QCoro::Task<bool> cargaImagenes(QString token) override;
    QCoro::Task<bool> cargaFlyers(QString token) override;
    QCoro::Task<QList<Flyer>> getFlyers(QString token) override;
    QCoro::Task<bool> deleteFlyer(QString token, QString nombre) override;

private:
    std::shared_ptr<CargaDatasource> m_datasource;
};

} // namespace carga
