#pragma once

#include <QHash>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QUrl>

#include <list>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace ui {

// The network access of every picture the window loads by address: no cookies, no token, redirects
// only to the same or a safer scheme.
[[nodiscard]] QNetworkAccessManager &pictureNetwork();
// A picture request under the client's usual rules (redirects, stalls, no cookies or cache).
[[nodiscard]] QNetworkRequest pictureRequest(const QUrl &url);

enum class PictureFit { contain, cover };

// Decodes `data` straight at the size it is shown: scaled down to fit `box` (contain, never
// enlarged) or to cover it, cropped to the box (cover). A JPEG is decoded at a reduced scale
// directly, which is what keeps large pictures cheap. Null when the data is not a picture.
[[nodiscard]] QImage decodePicture(const QByteArray &data, const QSize &box, PictureFit fit);

// The pictures of a long gallery. Each one is loaded from its address, decoded on worker threads
// at the pixel size of the cell that shows it (cover fit) and kept in a cache bounded in
// bytes, the least recently used going first. Cells that scroll away release their picture; its
// transfer stops when nobody wants it any longer, and a later visit takes it from the cache or
// loads it again. A picture that cannot be loaded is replaced by the fallback resource.
class PictureCache : public QObject
{
    Q_OBJECT
public:
    struct Picture
    {
        QImage image;
        bool failed = false; // `image` is the fallback
    };

    PictureCache(qint64 maxBytes, QString fallbackResource, QObject *parent = nullptr);
    ~PictureCache() override;

    // The cached picture (and marks it as recently used), or nothing.
    [[nodiscard]] std::optional<Picture> find(const QUrl &url, const QSize &pixelSize);
    // One more cell wants this picture: starts loading it unless it is cached or under way.
    void acquire(const QUrl &url, const QSize &pixelSize);
    // A cell no longer shows it; the last one to go stops its transfer.
    void release(const QUrl &url, const QSize &pixelSize);

    [[nodiscard]] qint64 cachedBytes() const { return m_bytes; }
    [[nodiscard]] int loadingCount() const { return int(m_loading.size()); }

Q_SIGNALS:
    // Bytes of the picture received so far; total is -1 while unknown.
    void progress(const QUrl &url, const QSize &pixelSize, qint64 received, qint64 total);
    void ready(const QUrl &url, const QSize &pixelSize);

private:
    struct Loading
    {
        int wanted = 0;
        QPointer<QNetworkReply> reply; // null once the bytes are being decoded
    };
    struct Cached
    {
        Picture picture;
        std::list<QString>::iterator order;
    };

    [[nodiscard]] static QString keyOf(const QUrl &url, const QSize &pixelSize);
    void start(const QString &key, const QUrl &url, const QSize &pixelSize);
    void decode(const QString &key, const QUrl &url, const QSize &pixelSize, QByteArray data);
    void store(const QString &key, Picture picture);
    void evict();

    qint64 m_maxBytes;
    QString m_fallback;
    qint64 m_bytes = 0;
    QHash<QString, Loading> m_loading;
    QHash<QString, Cached> m_cached;
    std::list<QString> m_order; // most recently used first
    // Last, so it is the first to go: its destructor waits for the decodes under way.
    QThreadPool m_decoders;
};

} // namespace ui
