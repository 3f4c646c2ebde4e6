/*
 * Loads gallery pictures by address and keeps them decoded in a byte-bounded LRU cache. acquire
 * counts the cells that want a key and starts a transfer only for the first. release stops the
 * transfer when the count reaches zero. A finished transfer is decoded on a private low-priority
 * pool, posted back, stored, and announced through ready. m_order and m_cached always hold the
 * same keys, and m_bytes is the sum of their image sizes.
 */
#include "ui/picture_cache.h"

#include "core/net/http_client.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

#include <algorithm>

namespace ui {

namespace {
// No preview is anywhere near this; a larger answer is not a preview.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;
} // namespace

QNetworkAccessManager &pictureNetwork()
{
    // Created once on first call, as a thread-safe function-local static, and never deleted, so it
    // outlives every cache and widget that uses it.
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager;
        m->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return m;
    }();
    return *manager;
}

QNetworkRequest pictureRequest(const QUrl &url)
{
    // The same rules as every other request: at most five redirects, never from https to http,
    // no cookies, no cache, and a transfer that stalls fails.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(net::HttpClient::maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/2 is turned off for picture requests as well.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(net::HttpClient::stallTimeoutMs);
    return request;
}

QImage decodePicture(const QByteArray &data, const QSize &box, PictureFit fit)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size comes from the header without decoding. For a 90-degree orientation it is swapped,
    // so a stored 4000x3000 is measured as the 3000x4000 it is shown at.
    QSize source = reader.size();
    if (source.isValid()
        && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        source.transpose();
    // An unknown size or an empty box decodes at full size.
    if (!source.isValid() || box.isEmpty())
        return reader.read();
    if (fit == PictureFit::contain) {
        if (source.width() > box.width() || source.height() > box.height())
            reader.setScaledSize(source.scaled(box, Qt::KeepAspectRatio));
        return reader.read();
    }
    // Cover scales to the smaller side: 4000x3000 into 400x400 becomes 533x400. The crop below
    // takes x = (533-400)/2 = 66 and keeps 400x400.
    const QSize covering = source.scaled(box, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(covering);
    QImage image = reader.read();
    if (image.isNull() || image.size() == box)
        return image;
    return image.copy((image.width() - box.width()) / 2, (image.height() - box.height()) / 2,
                      box.width(), box.height());
}

PictureCache::PictureCache(qint64 maxBytes, QString fallbackResource, QObject *parent)
    : QObject(parent)
    , m_maxBytes(maxBytes)
    , m_fallback(std::move(fallbackResource))
{
    // Decoding leaves a core to the window, which must keep scrolling while pictures arrive.
    m_decoders.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    m_decoders.setThreadPriority(QThread::LowPriority);
}

PictureCache::~PictureCache()
{
    for (auto &loading : m_loading) {
        if (QNetworkReply *reply = loading.reply) {
            // Disconnecting before abort() keeps the finished handler from decoding into a cache
            // that is being destroyed.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

QString PictureCache::keyOf(const QUrl &url, const QSize &pixelSize)
{
    // Example key: "120x80 " followed by the encoded URL. The same address at two cell sizes is
    // cached twice.
    return QString::number(pixelSize.width()) + u'x' + QString::number(pixelSize.height()) + u' '
        + url.toString(QUrl::FullyEncoded);
}

std::optional<PictureCache::Picture> PictureCache::find(const QUrl &url, const QSize &pixelSize)
{
    auto it = m_cached.find(keyOf(url, pixelSize));
    if (it == m_cached.end())
        return std::nullopt;
    // splice moves the key to the front without invalidating the iterator that Cached holds.
    m_order.splice(m_order.begin(), m_order, it->order);
    return it->picture;
}

void PictureCache::acquire(const QUrl &url, const QSize &pixelSize)
{
    const QString key = keyOf(url, pixelSize);
    // A cached key keeps no count. Only loads in progress are counted.
    if (m_cached.contains(key))
        return;
    auto it = m_loading.find(key);
    if (it != m_loading.end()) {
        ++it->wanted;
        return;
    }
    // The entry exists before start() runs, because start() writes the reply into it.
    m_loading.insert(key, Loading {1, {}});
    start(key, url, pixelSize);
}

void PictureCache::release(const QUrl &url, const QSize &pixelSize)
{
    const QString key = keyOf(url, pixelSize);
    auto it = m_loading.find(key);
    // A release for an unknown key is ignored, as is one that leaves the count above zero.
    if (it == m_loading.end() || --it->wanted > 0)
        return;
    // Nobody waits for it: stop the transfer. A picture already being decoded is finished and
    // cached, since its bytes were paid for.
    if (QNetworkReply *reply = it->reply) {
        // The entry goes before the abort, and the disconnect keeps the aborted reply from
        // decoding anything.
        m_loading.erase(it);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PictureCache::start(const QString &key, const QUrl &url, const QSize &pixelSize)
{
    // A missing address skips the network: empty data makes decode use the fallback.
    if (!url.isValid() || url.isEmpty()) {
        decode(key, url, pixelSize, {});
        return;
    }
    QNetworkReply *reply = pictureNetwork().get(pictureRequest(url));
    // The entry stays in m_loading after the transfer, with a null reply, until the decode posts
    // back. An acquire in that time only raises the count.
    m_loading[key].reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, url, pixelSize](qint64 received, qint64 total) {
                if (received > maxPictureBytes) {
                    reply->abort();
                    return;
                }
                // Qt reports an unknown total as 0 or below, and it is passed on as -1.
                Q_EMIT progress(url, pixelSize, received, total > 0 ? total : -1);
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, url, pixelSize] {
        reply->deleteLater();
        auto it = m_loading.find(key);
        // A finish whose entry is gone, or now belongs to another reply, is dropped.
        if (it == m_loading.end() || it->reply != reply)
            return;
        it->reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // A failed or non-2xx answer passes empty data, which leads to the fallback.
        decode(key, url, pixelSize, ok ? reply->readAll() : QByteArray());
    });
}

void PictureCache::decode(const QString &key, const QUrl &url, const QSize &pixelSize,
                          QByteArray data)
{
    QPointer<PictureCache> self(this);
    // The fallback path is copied so the worker never reads the cache object.
    const QString fallback = m_fallback;
    m_decoders.start([self, key, url, pixelSize, fallback, data = std::move(data)] {
        Picture picture;
        if (!data.isEmpty())
            picture.image = decodePicture(data, pixelSize, PictureFit::cover);
        // The fallback is decoded at the same cell size. If it cannot be read, the picture is
        // still marked failed, with a null image.
        if (picture.image.isNull()) {
            picture.failed = true;
            QFile file(fallback);
            if (file.open(QIODevice::ReadOnly))
                picture.image = decodePicture(file.readAll(), pixelSize, PictureFit::cover);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, url, pixelSize, picture = std::move(picture)]() mutable {
                if (!self)
                    return;
                // The picture is stored even when its count fell to zero during decoding. ready
                // tells the cells to call find().
                self->m_loading.remove(key);
                self->store(key, std::move(picture));
                Q_EMIT self->ready(url, pixelSize);
            },
            Qt::QueuedConnection);
    });
}

void PictureCache::store(const QString &key, Picture picture)
{
    // A key stored again replaces its old entry and subtracts the old entry's bytes first.
    auto it = m_cached.find(key);
    if (it != m_cached.end()) {
        m_bytes -= it->picture.image.sizeInBytes();
        m_order.erase(it->order);
        m_cached.erase(it);
    }
    m_bytes += picture.image.sizeInBytes();
    m_order.push_front(key);
    m_cached.insert(key, Cached {std::move(picture), m_order.begin()});
    // For example, with maxBytes 10 and three 4-byte pictures, the third brings the total to 12
    // and evicts the oldest, leaving 8. One 20-byte picture alone stays.
    evict();
}

void PictureCache::evict()
{
    // The newest picture always stays, even alone above the bound: a cell is waiting for it.
    while (m_bytes > m_maxBytes && m_order.size() > 1) {
        const QString oldest = m_order.back();
        m_order.pop_back();
        auto it = m_cached.find(oldest);
        // The lookup cannot miss, because m_order and m_cached hold the same keys.
        m_bytes -= it->picture.image.sizeInBytes();
        m_cached.erase(it);
    }
}

} // namespace ui
