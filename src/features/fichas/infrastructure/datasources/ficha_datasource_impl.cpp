/*
 * Talks to the server for the catalogue. The four listings are built on fetchList, the five
 * downloads on downloadInto, and the preview addresses need no token. Every caller value that
 * enters a path goes through HttpClient::segment, except the flyer page's limit and offset, which
 * are integers. Listings turn every error into an empty list. Downloads catch nothing, so their
 * errors reach the caller; they resolve false only when the folder choice is cancelled.
 */
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"

#include "core/dialogs/native_dialogs.h"
#include "core/files/safe_save.h"
#include "core/net/api_config.h"
#include "core/net/json_read.h"
#include "features/fichas/infrastructure/mappers/catalogue_mappers.h"

#include <QJsonArray>

#include <functional>

namespace fichas {

using namespace Qt::StringLiterals;
using net::HttpClient;

namespace {

// One GET whose JSON array maps element by element; any failure gives an empty list, including
// a value that cannot travel in the path (built inside, so that failure is caught too).
template<class T, class Map>
QCoro::Task<QList<T>> fetchList(std::shared_ptr<HttpClient> client, std::function<QString()> path,
                                QString token, Map map)
{
    try {
        // The request is created inside the try, so an exception thrown when the client starts the
        // call is caught like one thrown while awaiting it.
        auto request = client->get(path(), HttpClient::bearer(token));
        const net::Response response = co_await std::move(request);
        // A body that is not a JSON array, such as an error object, gives an empty list rather
        // than an exception.
        if (!response.json.isArray())
            co_return QList<T>();
        QList<T> out;
        const QJsonArray array = response.json.toArray();
        out.reserve(array.size());
        // If any one element fails to map, the throw leaves the loop and the catch returns an
        // empty list, so a partial list is never returned.
        for (const auto &element : array)
            out.append(map(net::json::object(element)));
        co_return out;
    } catch (...) {
        co_return QList<T>();
    }
}

// Fetch the whole body first, only then ask for the folder, then commit the file.
QCoro::Task<bool> downloadInto(std::shared_ptr<HttpClient> client, QString path, QString token,
                               QString fileName)
{
    // A name that cannot be saved is refused before anything is transferred.
    const std::optional<QString> safeName = files::safeFileName(fileName);
    if (!safeName)
        throw files::FileWriteError("the file name cannot be saved safely");
    auto request = client->download(path, HttpClient::bearer(token));
    // If the transfer throws, the folder dialog never opens.
    const net::DownloadedFile body = co_await std::move(request);
    auto dialogs = dialogs::nativeDialogs();
    auto choice = dialogs->chooseFolder();
    const std::optional<QString> folder = co_await std::move(choice);
    // Cancelling the folder dialog is the only path that yields false, and the body already
    // fetched is then dropped.
    if (!folder)
        co_return false;
    // The file is saved under the checked name, not the raw fileName.
    files::saveDownload(body, *folder, *safeName);
    co_return true;
}

// "velmoranes/get_factura_<kind>/<mes>/<dia>/<nombre>", each value one segment.
QString invoicePath(const QString &kind, const QString &mes, const QString &dia,
                    const QString &nombre)
{
    // kind is not passed through segment; this file only ever passes it the constants "xml" and
    // "pdf".
    return u"velmoranes/get_factura_"_s + kind + u'/' + HttpClient::segment(mes) + u'/'
        + HttpClient::segment(dia) + u'/' + HttpClient::segment(nombre);
}

QUrl previewUrl(const QString &prefix, const QString &preview)
{
    try {
        // Only InvalidPathValue is caught here, and it turns into an empty, invalid QUrl.
        return HttpClient::join(net::apiBaseUrl(), prefix + HttpClient::segment(preview));
    } catch (const net::InvalidPathValue &) {
        return {};
    }
}

} // namespace

FichaDatasourceImpl::FichaDatasourceImpl(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
{ }

QCoro::Task<QList<Ficha>> FichaDatasourceImpl::getFichas(QString token, QString modelo)
{
    auto list = fetchList<Ficha>(
        m_client,
        [=]() -> QString { return u"velmoranes/get_fichas/"_s + HttpClient::segment(modelo); },
        token, &FichaMapper::fichaJsontoEntity);
    co_return co_await std::move(list);
}

QCoro::Task<QList<Imagen>> FichaDatasourceImpl::getImagenes(QString token, QString modelo)
{
    auto list = fetchList<Imagen>(
        m_client,
        [=]() -> QString { return u"velmoranes/get_imagenes/"_s + HttpClient::segment(modelo); },
        token, &ImagenMapper::imagenJsonToEntity);
    co_return co_await std::move(list);
}

QCoro::Task<QList<Flyer>> FichaDatasourceImpl::getFlyersByPage(QString token, int limit, int offset)
{
    auto list = fetchList<Flyer>(
        m_client,
        [=]() -> QString {
            // Integers need no segment encoding. For example, limit 20 and offset 40 give
            // "velmoranes/get_flyers?limit=20&offset=40".
            return u"velmoranes/get_flyers?limit=%1&offset=%2"_s.arg(limit).arg(offset);
        },
        token, &FlyerMapper::flyerJsonToEntity);
    co_return co_await std::move(list);
}

QCoro::Task<QList<Factura>> FichaDatasourceImpl::getFacturas(QString token, QString rfc,
                                                             QString mes)
{
    auto list = fetchList<Factura>(
        m_client,
        [=]() -> QString {
            return u"velmoranes/get_facturas/"_s + HttpClient::segment(rfc) + u'/'
                + HttpClient::segment(mes);
        },
        token, &FacturaMapper::facturaJsontoEntity);
    co_return co_await std::move(list);
}

QCoro::Task<bool> FichaDatasourceImpl::download(QString token, QString nombre)
{
    const QString path = u"velmoranes/get_ficha/"_s + HttpClient::segment(nombre);
    // The raw nombre is used as the save name; downloadInto checks it with safeFileName before any
    // transfer begins.
    auto run = downloadInto(m_client, path, token, nombre);
    co_return co_await std::move(run);
}

QCoro::Task<bool> FichaDatasourceImpl::downloadImagenes(QString token, QString nombre)
{
    const QString path = u"velmoranes/get_imagen/"_s + HttpClient::segment(nombre);
    auto run = downloadInto(m_client, path, token, nombre);
    co_return co_await std::move(run);
}

QCoro::Task<bool> FichaDatasourceImpl::downloadFlyers(QString token, QString nombre)
{
    const QString path = u"velmoranes/get_flyer/"_s + HttpClient::segment(nombre);
    auto run = downloadInto(m_client, path, token, nombre);
    co_return co_await std::move(run);
}

QCoro::Task<bool> FichaDatasourceImpl::downloadXml(QString token, QString mes, QString dia,
                                                   QString nombre)
{
    const QString path = invoicePath(u"xml"_s, mes, dia, nombre);
    // The path uses the bare name and only the saved file gets the extension. For example, nombre
    // "F123" is fetched as …/F123 and saved as "F123.xml".
    auto run = downloadInto(m_client, path, token, nombre + u".xml"_s);
    co_return co_await std::move(run);
}

QCoro::Task<bool> FichaDatasourceImpl::downloadPdf(QString token, QString mes, QString dia,
                                                   QString nombre)
{
    const QString path = invoicePath(u"pdf"_s, mes, dia, nombre);
    auto run = downloadInto(m_client, path, token, nombre + u".pdf"_s);
    co_return co_await std::move(run);
}

QUrl fichaPreviewUrl(const QString &preview)
{
    // Sheet previews have their own get_preview route, while image previews reuse the get_imagen
    // route that downloads also use.
    return previewUrl(u"velmoranes/get_preview/"_s, preview);
}

QUrl imagenPreviewUrl(const QString &preview)
{
    return previewUrl(u"velmoranes/get_imagen/"_s, preview);
}

QUrl flyerPreviewUrl(const QString &preview)
{
    return previewUrl(u"velmoranes/get_flyer_preview/"_s, preview);
}

} // namespace fichas
