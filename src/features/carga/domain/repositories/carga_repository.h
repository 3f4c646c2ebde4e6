/*
 * Declares the abstract interface the flyer and image providers call for the three archive
 * uploads, the flyer list and flyer deletion; its methods mirror CargaDatasource one for one, with
 * the same signatures.
 */
#pragma once

#include "features/carga/domain/datasources/carga_datasource.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace carga {

class CargaRepository
{
public:
    virtual ~CargaRepository() = default;
    virtual QCoro::Task<bool> cargaFichas(QString token) = 0;
    virtual QCoro::Task<bool> cargaImagenes(QString token) = 0;
    virtual QCoro::Task<bool> cargaFlyers(QString token) = 0;
    virtual QCoro::Task<QList<Flyer>> getFlyers(QString token) = 0;
    virtual QCoro::Task<bool> deleteFlyer(QString token, QString nombre) = 0;
};

} // namespace carga
