/*
 * Declares the repository that the presentation providers create. It holds one FichaDatasource and
 * forwards each call to it. The default constructor builds FichaDatasourceImpl over a new
 * HttpClient; passing a data source explicitly lets callers share a client or substitute another
 * implementation.
 */
#pragma once

#include "features/fichas/domain/repositories/ficha_repository.h"

#include <memory>

namespace fichas {

// Forwards everything unchanged to its own data source (and HTTP client).
class FichaRepositoryImpl : public FichaRepository
{
public:
    FichaRepositoryImpl();
    explicit FichaRepositoryImpl(std::shared_ptr<FichaDatasource> datasource);

    QCoro::Task<QList<Ficha>> getFichas(QString token, QString modelo) override;
    QCoro::Task<QList<Imagen>> getImagenes(QString token, QString modelo) override;
    QCoro::Task<QList<Flyer>> getFlyersByPage(QString token, int limit, int offset) override;
    QCoro::Task<QList<Factura>> getFacturas(QString token, QString rfc, QString mes) override;
    QCoro::Task<bool> download(QString token, QString nombre) override;
    QCoro::Task<bool> downloadImagenes(QString token, QString nombre) override;
    QCoro::Task<bool> downloadFlyers(QString token, QString nombre) override;
    QCoro::Task<bool> downloadXml(QString token, QString mes, QString dia, QString nombre) override;
    QCoro::Task<bool> downloadPdf(QString token, QString mes, QString dia, QString nombre) override;

private:
    // It is set only by the constructors and copied into each call's coroutine frame.
    std::shared_ptr<FichaDatasource> m_datasource;
};

} // namespace fichas
