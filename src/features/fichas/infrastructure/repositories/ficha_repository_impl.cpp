/*
 * Implements the repository by passing each call on to a FichaDatasource. The default constructor
 * builds the HTTP-backed data source over a fresh HttpClient, so each such repository has its own
 * client. The other constructor accepts any data source, such as a test double. Every method
 * returns the data source's result unchanged.
 */
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"

#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"

namespace fichas {

FichaRepositoryImpl::FichaRepositoryImpl()
    : FichaRepositoryImpl(
        std::make_shared<FichaDatasourceImpl>(std::make_shared<net::HttpClient>()))
{ }

FichaRepositoryImpl::FichaRepositoryImpl(std::shared_ptr<FichaDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<QList<Ficha>> FichaRepositoryImpl::getFichas(QString token, QString modelo)
{
    // The pointer is copied into the coroutine frame before the call, so the data source stays
    // alive until the task finishes even if the repository is destroyed while it is suspended.
    // Every method below repeats this copy-then-await pattern.
    auto datasource = m_datasource;
    auto call = datasource->getFichas(token, modelo);
    co_return co_await std::move(call);
}

QCoro::Task<QList<Imagen>> FichaRepositoryImpl::getImagenes(QString token, QString modelo)
{
    auto datasource = m_datasource;
    auto call = datasource->getImagenes(token, modelo);
    co_return co_await std::move(call);
}

QCoro::Task<QList<Flyer>> FichaRepositoryImpl::getFlyersByPage(QString token, int limit, int offset)
{
    auto datasource = m_datasource;
    auto call = datasource->getFlyersByPage(token, limit, offset);
    co_return co_await std::move(call);
}

QCoro::Task<QList<Factura>> FichaRepositoryImpl::getFacturas(QString token, QString rfc,
                                                             QString mes)
{
    auto datasource = m_datasource;
    auto call = datasource->getFacturas(token, rfc, mes);
    co_return co_await std::move(call);
}

QCoro::Task<bool> FichaRepositoryImpl::download(QString token, QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->download(token, nombre);
    co_return co_await std::move(call);
}

QCoro::Task<bool> FichaRepositoryImpl::downloadImagenes(QString token, QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->downloadImagenes(token, nombre);
    co_return co_await std::move(call);
}

QCoro::Task<bool> FichaRepositoryImpl::downloadFlyers(QString token, QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->downloadFlyers(token, nombre);
    co_return co_await std::move(call);
}

QCoro::Task<bool> FichaRepositoryImpl::downloadXml(QString token, QString mes, QString dia,
                                                   QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->downloadXml(token, mes, dia, nombre);
    co_return co_await std::move(call);
}

QCoro::Task<bool> FichaRepositoryImpl::downloadPdf(QString token, QString mes, QString dia,
                                                   QString nombre)
{
    auto datasource = m_datasource;
    auto call = datasource->downloadPdf(token, mes, dia, nombre);
    co_return co_await std::move(call);
}

} // namespace fichas
