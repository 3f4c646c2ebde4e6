/*
 * A widget that shows one picture fetched from a URL. The constructor fixes the widget's size and
 * starts the request at once. When the reply ends, its bytes are decoded on the global thread pool
 * at the box size in device pixels. finished() runs back on the main thread and stores either the
 * picture or the fallback asset, then emits statusChanged. paintEvent draws the result centered
 * and clipped.
 */
#include "ui/network_image.h"

#include "ui/cover_image.h"
#include "ui/picture_cache.h"
#include "ui/progress_indicator.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>

namespace ui {

namespace {
// The download is aborted past this size. The abort ends the reply with an error, and the fallback
// is shown.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;

} // namespace

NetworkImage::NetworkImage(QUrl url, QSize box, QString fallbackResource, QSize fallbackSize,
                           QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_box(box)
    , m_fallback(std::move(fallbackResource))
    , m_fallbackSize(fallbackSize)
    , m_progress(new CircularProgressIndicator(this))
{
    setFixedSize(box);
    // The indicator is 40x40 and centered: a 120x80 box puts it at (40, 20).
    m_progress->setGeometry((box.width() - 40) / 2, (box.height() - 40) / 2, 40, 40);
    // An invalid URL reaches finished() within the constructor, before any signal connection can
    // exist.
    start();
}

NetworkImage::~NetworkImage()
{
    if (m_reply) {
        // Disconnecting first keeps the finished signal raised by abort() from reaching a widget
        // that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void NetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void NetworkImage::start()
{
    if (!m_url.isValid()) {
        finished(QImage());
        return;
    }
    m_reply = pictureNetwork().get(pictureRequest(m_url));
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > maxPictureBytes && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // m_reply is cleared first, so the destructor and the size check no longer touch a
        // finished reply.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A missing status reads as 0 and counts as a failure, as does any non-2xx answer.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            finished(QImage());
            return;
        }
        // Decoding can take a while for large pictures: do it off the window's thread.
        QPointer<NetworkImage> self(this);
        const QByteArray data = reply->readAll();
        // The box is taken in device pixels: 100x100 at ratio 1.5 decodes to fit 150x150.
        const QSize box = m_box * devicePixelRatioF();
        // The fit is captured now. A later setFit changes how paintEvent scales the image but does
        // not decode it again.
        const Fit fit = m_fit;
        QThreadPool::globalInstance()->start([self, data, box, fit] {
            QImage image = decodePicture(
                data, box, fit == Fit::contain ? PictureFit::contain : PictureFit::cover);
            // The result is posted to the application object, so it is handled on the main thread.
            // The QPointer skips it when the widget has been destroyed in the meantime.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, image = std::move(image)]() mutable {
                    if (self)
                        self->finished(std::move(image));
                },
                Qt::QueuedConnection);
        });
    });
}

void NetworkImage::finished(QImage image)
{
    m_progress->hide();
    if (image.isNull()) {
        m_status = Status::failed;
        // The fallback is loaded at fallbackSize in device pixels and marks the widget as failed.
        m_image = loadScaledToFit(m_fallback, m_fallbackSize * devicePixelRatioF());
    } else {
        m_status = Status::loaded;
        m_image = std::move(image);
    }
    // With the ratio set, deviceIndependentSize in paintEvent is in logical pixels.
    m_image.setDevicePixelRatio(devicePixelRatioF());
    update();
    Q_EMIT statusChanged(m_status);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF logical = m_image.deviceIndependentSize();
    QSizeF shown = logical;
    // Only a loaded picture is expanded to cover. The fallback, and a contain picture, keep their
    // size unless they are larger than the widget, and are never enlarged. For example, a 200x100
    // image in a 100x100 widget covers at 200x100 with x = -50, or contains at 100x50 with y = 25.
    if (m_status == Status::loaded && m_fit == Fit::cover)
        shown = logical.scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    else if (logical.width() > width() || logical.height() > height())
        shown = logical.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0,
                        shown.width(), shown.height());
    // The clip cuts off the overflow that cover scaling produces.
    p.setClipRect(rect());
    p.drawImage(target, m_image);
}

} // namespace ui
