/*
 * Declares the HTTP-backed data source and three helpers that turn a preview name into an address.
 * The data source keeps one shared HttpClient and uses it for every listing and download. The
 * preview helpers are free functions, so code that only shows pictures needs neither an instance
 * nor a token.
 */
#pragma once

#include "core/net/http_client.h"
#include "features/fichas/domain/datasources/ficha_datasource.h"

#include <QUrl>

#include <memory>

namespace fichas {

class FichaDatasourceImpl : public FichaDatasource
{
public:
    explicit FichaDatasourceImpl(std::shared_ptr<net::HttpClient> client);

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
    // Each listing and download passes its own copy of this pointer into fetchList or
    // downloadInto, so a running call keeps the client alive even if this object goes away.
    std::shared_ptr<net::HttpClient> m_client;
};

// Addresses of the preview pictures; they need no token. Invalid when the name cannot travel.
[[nodiscard]] QUrl fichaPreviewUrl(const QString &preview);
[[nodiscard]] QUrl imagenPreviewUrl(const QString &preview);
[[nodiscard]] QUrl flyerPreviewUrl(const QString &preview);

} // namespace fichas
