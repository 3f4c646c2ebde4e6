/*
 * Implements CargaDatasource over a shared HttpClient. The three uploads go through one helper
 * that asks the user for a ZIP file and posts it as multipart with a bearer token; they differ
 * only in the server path. The list call parses a JSON array into Flyer values and swallows every
 * failure, while deletion turns any failure into the errors named by the interface.
 */
#include "features/carga/infrastructure/datasources/carga_datasource_impl.h"

#include "core/dialogs/native_dialogs.h"
#include "core/net/error_translation.h"
#include "core/net/json_read.h"
#include "features/auth/infrastructure/errors/auth_errors.h"

#include <QJsonArray>

namespace carga {

using namespace Qt::StringLiterals;
using net::HttpClient;

namespace {

// One archive chosen by the user, streamed from disk as a one-part form to `path`.
QCoro::Task<bool> uploadArchive(std::shared_ptr<HttpClient> client, QString path, QString token)
{
    // A cancelled chooser yields an empty optional, which ends the upload with false before any
    // request is made.
    auto dialogs = dialogs::nativeDialogs();
    auto choice = dialogs->chooseFile({u"zip"_s});
    const std::optional<QString> file = co_await std::move(choice);
    if (!file)
        co_return false;
    // The single part is named "files" and carries the file under its base name, so /tmp/f.zip
    // goes up as f.zip.
    QList<net::FormField> fields {
        net::FormField::file(u"files"_s, *file, uploadFileName(*file), "application/octet-stream")};
    auto request = client->postMultipart(path, std::move(fields), HttpClient::bearer(token));
    const net::Response response = co_await std::move(request);
    // Any other status that reaches this point, such as 201 or 204, reports false just like a
    // cancelled chooser.
    co_return response.status == 200;
}

} // namespace

QString uploadFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

CargaDatasourceImpl::CargaDatasourceImpl(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
{ }

QCoro::Task<bool> CargaDatasourceImpl::cargaFichas(QString token)
{
    auto run = uploadArchive(m_client, u"velmoranes/upload-zip"_s, token);
    co_return co_await std::move(run);
}

QCoro::Task<bool> CargaDatasourceImpl::cargaImagenes(QString token)
{
    auto run = uploadArchive(m_client, u"velmoranes/upload-images-zip"_s, token);
    co_return co_await std::move(run);
}

QCoro::Task<bool> CargaDatasourceImpl::cargaFlyers(QString token)
{
    auto run = uploadArchive(m_client, u"velmoranes/upload-flyers-zip"_s, token);
    co_return co_await std::move(run);
}

QCoro::Task<QList<Flyer>> CargaDatasourceImpl::getFlyers(QString token)
{
    auto client = m_client; // the data source may go while the call runs
    try {
        auto request = client->get(u"velmoranes/get_flyers"_s, HttpClient::bearer(token));
        const net::Response response = co_await std::move(request);
        // Any answer that is not a JSON array, such as an object or an empty body, gives an empty
        // list.
        if (!response.json.isArray())
            co_return QList<Flyer>();
        QList<Flyer> flyers;
        const QJsonArray array = response.json.toArray();
        flyers.reserve(array.size());
        for (const auto &element : array) {
            // Each element is read through the net::json helpers into one Flyer with its nombre
            // and preview fields.
            const QJsonObject object = net::json::object(element);
            flyers.append(Flyer {net::json::string(object, u"nombre"_s),
                                 net::json::string(object, u"preview"_s)});
        }
        co_return flyers;
    } catch (...) {
        co_return QList<Flyer>();
    }
}

QCoro::Task<bool> CargaDatasourceImpl::deleteFlyer(QString token, QString nombre)
{
    // The client is copied for the same reason as in getFlyers, so it lives until the request
    // ends.
    auto client = m_client;
    std::exception_ptr failure;
    try {
        auto request = client->del(u"/velmoranes/delete/"_s + HttpClient::segment(nombre),
                                   HttpClient::bearer(token));
        co_await std::move(request);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The captured failure and the two user texts go to translateServerError; per the interface,
    // the call then ends in auth::CustomError or net::PlainFailure.
    net::translateServerError<auth::CustomError>(
        failure,
        {u"No estas autenticado reincia sesion"_s, u"Bad Request contacta al administrador"_s});
}

} // namespace carga
