/*
 * Asks a PictureCache for one URL at the widget's device-pixel size and shows what comes back.
 * bind() records that size, then either takes a picture the cache already holds or calls acquire()
 * and shows the progress indicator; unbind() calls release() for a request still pending and drops
 * the image. The cache's ready and progress signals are filtered by URL and bound size, so answers
 * meant for an earlier binding are ignored. Because the cache is asked by size, resizeEvent binds
 * again whenever the pixel size changes.
 */
#include "ui/cached_picture.h"

#include "ui/picture_cache.h"
#include "ui/progress_indicator.h"

#include <QPainter>

namespace ui {

CachedPicture::CachedPicture(PictureCache &cache, QWidget *parent)
    : QWidget(parent)
    , m_cache(&cache)
    , m_progress(new CircularProgressIndicator(this))
{
    m_progress->hide();
    // Only the picture this widget waits for, at the exact size it asked, is taken; m_waiting is
    // cleared first so that unbind() later does not release a request that has already been
    // answered.
    connect(&cache, &PictureCache::ready, this, [this](const QUrl &url, const QSize &size) {
        if (m_waiting && url == m_url && size == m_boundSize) {
            m_waiting = false;
            take();
        }
    });
    connect(&cache, &PictureCache::progress, this,
            [this](const QUrl &url, const QSize &size, qint64 received, qint64 total) {
                if (!m_waiting || url != m_url || size != m_boundSize)
                    return;
                // A total of zero or less means the size is unknown, so nullopt makes the
                // indicator spin; 300 of 1200 bytes gives 0.25.
                m_progress->setValue(total > 0 ? std::optional<qreal>(qreal(received) / total)
                                               : std::nullopt);
            });
}

CachedPicture::~CachedPicture()
{
    // Matches a pending acquire() with a release() before the widget goes.
    unbind();
}

void CachedPicture::setUrl(const QUrl &url)
{
    // Rebinding the same URL while it loads or is shown would release and re-acquire it for
    // nothing. With status none, as before the first layout, it binds again.
    if (m_active && url == m_url && (m_waiting || m_status != Status::none))
        return;
    unbind();
    m_active = true;
    m_url = url;
    bind();
}

void CachedPicture::clear()
{
    unbind();
    m_active = false;
    m_url = QUrl();
    m_boundSize = QSize();
    m_progress->hide();
    update();
}

QSize CachedPicture::pixelSize() const
{
    // A 100x80 widget at ratio 1.5 asks for 150x120 pixels.
    return size() * devicePixelRatioF();
}

void CachedPicture::bind()
{
    const QSize pixels = pixelSize();
    if (pixels.isEmpty()) {
        // Laid out later: resizeEvent binds.
        m_status = Status::none;
        m_progress->hide();
        update();
        return;
    }
    m_boundSize = pixels;
    // The cache may be destroyed before this widget; then nothing is requested.
    if (!m_cache)
        return;
    if (m_cache->find(m_url, pixels)) {
        take();
        return;
    }
    m_status = Status::loading;
    m_waiting = true;
    m_progress->setValue(std::nullopt);
    m_progress->show();
    update();
    // Called last, after m_waiting is set, so that a ready signal emitted during acquire() is
    // still accepted.
    m_cache->acquire(m_url, pixels);
}

void CachedPicture::unbind()
{
    if (m_waiting && m_cache)
        m_cache->release(m_url, m_boundSize);
    m_waiting = false;
    m_image = QImage();
    m_status = Status::none;
}

void CachedPicture::take()
{
    // The picture is read back from the cache, because ready carries only the URL and the size.
    const auto picture = m_cache ? m_cache->find(m_url, m_boundSize) : std::nullopt;
    if (!picture) {
        // Evicted in the meantime (a very small cache): ask again.
        bind();
        return;
    }
    m_image = picture->image;
    // The image is in device pixels; the ratio makes it paint at the widget's logical size.
    m_image.setDevicePixelRatio(devicePixelRatioF());
    m_status = picture->failed ? Status::failed : Status::loaded;
    m_progress->hide();
    update();
}

void CachedPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The indicator stays 40x40 and centred: a 200x100 widget puts it at (80, 30).
    m_progress->setGeometry((width() - 40) / 2, (height() - 40) / 2, 40, 40);
    if (!m_active)
        return;
    // Status none here means that setUrl() came while the size was empty, so this first real size
    // starts the request.
    if (pixelSize() != m_boundSize || m_status == Status::none) {
        unbind();
        bind();
    }
}

void CachedPicture::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cache made it at this size; scaling only happens for a moment after a resize.
    p.drawImage(rect(), m_image);
}

} // namespace ui
