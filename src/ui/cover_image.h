#pragma once

#include <QImage>
#include <QWidget>

#include <future>

namespace ui {

// A picture decoded on a worker thread from the moment it is asked for, so that decoding overlaps
// whatever the window does before its first paint. take() waits for it (briefly, if at all).
class PendingImage
{
public:
    explicit PendingImage(QString resource);
    [[nodiscard]] const QString &resource() const { return m_resource; }
    // The decoded picture at its own size; later calls decode again on the calling thread.
    [[nodiscard]] QImage take();

private:
    QString m_resource;
    std::future<QImage> m_future;
};

// Paints a picture scaled to cover the whole widget (cropped, centred), like a background.
// Only the picture at the widget's current size is kept in memory.
class CoverImage : public QWidget
{
    Q_OBJECT
public:
    explicit CoverImage(QString resource, QWidget *parent = nullptr);

    [[nodiscard]] const QString &resource() const { return m_pending.resource(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PendingImage m_pending;
    QImage m_scaled;
};

// The resource to use at a device pixel ratio: "name@2x.png" above 1 when it exists.
[[nodiscard]] QString resourceForRatio(const QString &resource, qreal devicePixelRatio);

// A picture scaled to fit a box, keeping its aspect ratio ("contain"); never enlarged.
[[nodiscard]] QImage scaledToFit(QImage image, const QSize &box);
[[nodiscard]] QImage loadScaledToFit(const QString &resource, const QSize &box);

} // namespace ui
