/*
 * Implements CargaRepository by passing each call and its arguments straight to a CargaDatasource
 * and returning its result or exception unchanged. The default constructor wires the real data
 * source to a new HttpClient.
 */
#include "features/carga/infrastructure/repositories/carga_repository_impl.h"

#include "features/carga/infrastructure/datasources/carga_datasource_impl.h"

namespace carga {

// Each default-built repository gets its own client rather than sharing one.
CargaRepositoryImpl::CargaRepositoryImpl()
    : CargaRepositoryImpl(
        std::make_shared<CargaDatasourceImpl>(std::make_shared<net::HttpClient>()))
{ }

CargaRepositoryImpl::CargaRepositoryImpl(std::shared_ptr<CargaDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<bool> CargaRepositoryImpl::cargaFichas(QString token)
{
    // Copying the pointer keeps the data source alive in the coroutine frame until the call
    // finishes, even if the repository is destroyed while it is suspended.
    auto datasource = m_datasource;
    auto call = datasource->cargaFichas(token);
    co_return co_await std::move(call);
}

QCoro::Task<bool> CargaRepositoryImpl::cargaImagenes(QString token)
{
    auto datasource = m_datasource;
    auto call = datasource->cargaImagenes(token);
    co_return co_await std::move(call);
}

QCoro::Task<bool> CargaRepositoryImpl::cargaFlyers(QString token)
{
    auto datasource = m_datasource;
    auto call = datasource->cargaFlyers(token);
    co_return co_await std::move(call);
}

QCoro::Task<QList<Flyer>> CargaRepositoryImpl::getFlyers(QString token)
{
    auto datasource = m_datasource;
    auto call = datasource->getFlyers(token);
    co_return co_await std::move(call);
}

QCoro::Task<bool> CargaRepositoryImpl::deleteFlyer(QString token, QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->deleteFlyer(token, nombre);
    co_return co_await std::move(call);
}

} // namespace carga
