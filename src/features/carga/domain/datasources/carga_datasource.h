#pragma once

#include "features/fichas/domain/entities/flyer.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace carga {

using ::fichas::Flyer;

// Staff uploads and the flyer administration. Each upload asks for one ZIP archive itself and
// returns false when no file was chosen or the server accepted it with a status other than 200;
// a failed transfer throws net::HttpError, an unreadable file net::LocalFileError. The flyer list
// never fails (any failure is an empty list). deleteFlyer throws auth::CustomError with a message
// for the user, or net::PlainFailure.
class CargaDatasource
{
public:
    virtual ~CargaDatasource() = default;
    virtual QCoro::Task<bool> cargaFichas(QString token) = 0;
    virtual QCoro::Task<bool> cargaImagenes(QString token) = 0;
    virtual QCoro::Task<bool> cargaFlyers(QString token) = 0;
    virtual QCoro::Task<QList<Flyer>> getFlyers(QString token) = 0;
    virtual QCoro::Task<bool> deleteFlyer(QString token, QString nombre) = 0;
};

} // namespace carga
