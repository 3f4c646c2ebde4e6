#include "ui/cover_image.h"

#include <QImageReader>
#include <QPainter>

namespace ui {

CoverImage::CoverImage(QString resource, QWidget *parent)
    : QWidget(parent)
    , m_resource(std::move(resource))
{
    m_sourceSize = QImageReader(m_resource).size();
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
    if (m_scaled.isNull() && !target.isEmpty() && m_sourceSize.isValid()) {
        // Decode straight to the covering size and crop, so no full-size copy is kept.
        const QSize covering = m_sourceSize.scaled(target, Qt::KeepAspectRatioByExpanding);
        QImageReader reader(m_resource);
        reader.setScaledSize(covering);
        reader.setScaledClipRect(QRect((covering.width() - target.width()) / 2,
                                       (covering.height() - target.height()) / 2, target.width(),
                                       target.height()));
        m_scaled = reader.read();
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter p(this);
    if (m_scaled.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), m_scaled);
}

QImage loadScaledToFit(const QString &resource, const QSize &box)
{
    QImageReader reader(resource);
    const QSize source = reader.size();
    if (source.isValid() && !box.isEmpty())
        reader.setScaledSize(source.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace ui
