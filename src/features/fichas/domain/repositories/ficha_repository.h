/*
 * Declares the abstract source of catalogue data that the presentation code calls. It covers
 * listings of sheets, images and flyers, invoices looked up by RFC and month, and downloads of
 * each kind. Every call takes the bearer token first and returns a QCoro task; listings yield
 * entity lists and downloads yield a bool.
 */
#pragma once

#include "features/fichas/domain/datasources/ficha_datasource.h"
#include "features/fichas/domain/entities/ficha.h"
#include "features/fichas/domain/entities/flyer.h"
#include "features/fichas/domain/entities/imagen.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace fichas {

class FichaRepository
{
public:
    virtual ~FichaRepository() = default;
    virtual QCoro::Task<QList<Ficha>> getFichas(QString token, QString modelo) = 0;
    virtual QCoro::Task<QList<Imagen>> getImagenes(QString token, QString modelo) = 0;
    virtual QCoro::Task<QList<Flyer>> getFlyersByPage(QString token, int limit, int offset) = 0;
    virtual QCoro::Task<QList<Factura>> getFacturas(QString token, QString rfc, QString mes) = 0;
    virtual QCoro::Task<bool> download(QString token, QString nombre) = 0;
    virtual QCoro::Task<bool> downloadImagenes(QString token, QString nombre) = 0;
    virtual QCoro::Task<bool> downloadFlyers(QString token, QString nombre) = 0;
    virtual QCoro::Task<bool> downloadXml(QString token, QString mes, QString dia, QString nombre)
        = 0;
    virtual QCoro::Task<bool> downloadPdf(QString token, QString mes, QString dia, QString nombre)
        = 0;
};

} // namespace fichas
