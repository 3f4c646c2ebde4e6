/*
 * PendingImage starts decoding a resource on a std::async thread as soon as it is constructed; its
 * first take() collects that result, and any later take() decodes again on the calling thread.
 * CoverImage owns one. On the first paint with a non-empty size it takes the picture, scales and
 * crops it to its device-pixel size and keeps only that image. resizeEvent drops the image, so the
 * next paint rebuilds it, decoding synchronously this time. Free helpers pick an @2x resource and
 * scale pictures down to fit a box.
 */
#include "ui/cover_image.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace ui {

PendingImage::PendingImage(QString resource)
    : m_resource(std::move(resource))
    , m_future(std::async(std::launch::async, [path = m_resource] { return QImage(path); }))
{ }

QImage PendingImage::take()
{
    // get() leaves the future invalid, so only the first call receives the worker's result.
    if (m_future.valid())
        return m_future.get();
    return QImage(m_resource);
}

CoverImage::CoverImage(QString resource, QWidget *parent)
    : QWidget(parent)
    , m_pending(std::move(resource))
{
    // Every paint covers the whole rect, with either the image or black, so Qt need not erase
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CoverImage::resizeEvent(QResizeEvent *event)
{
    m_scaled = QImage();
    QWidget::resizeEvent(event);
}

void CoverImage::paintEvent(QPaintEvent *)
{
    const QSize target = size() * devicePixelRatioF();
    // While the size is empty nothing is taken, and the worker's result waits in the future.
    if (m_scaled.isNull() && !target.isEmpty()) {
        QImage source = m_pending.take();
        if (!source.isNull()) {
            if (source.size() == target) {
                m_scaled = std::move(source);
            } else {
                // A 1000x500 source for a 300x300 target covers 600x300, then the crop takes
                // 300x300 from x = 150, y = 0.
                const QSize covering = source.size().scaled(target, Qt::KeepAspectRatioByExpanding);
                m_scaled = source.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .copy((covering.width() - target.width()) / 2,
                                     (covering.height() - target.height()) / 2, target.width(),
                                     target.height());
            }
            // m_scaled is in device pixels; the ratio maps it one to one onto the logical rect.
            m_scaled.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    QPainter p(this);
    if (m_scaled.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), m_scaled);
}

QString resourceForRatio(const QString &resource, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1.0 || !resource.endsWith(u".png"))
        return resource;
    QString highDensity = resource;
    highDensity.insert(highDensity.size() - 4, u"@2x");
    return QFile::exists(highDensity) ? highDensity : resource;
}

QImage scaledToFit(QImage image, const QSize &box)
{
    // A picture that already fits is returned as it is; 800x600 into 400x400 becomes 400x300.
    if (image.isNull() || box.isEmpty()
        || (image.width() <= box.width() && image.height() <= box.height()))
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage loadScaledToFit(const QString &resource, const QSize &box)
{
    QImageReader reader(resource);
    const QSize source = reader.size();
    // Scaling is only worth its cost when the picture does not already fit.
    if (source.isValid() && !box.isEmpty()
        && (source.width() > box.width() || source.height() > box.height()))
        reader.setScaledSize(source.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace ui
