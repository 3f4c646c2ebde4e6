#pragma once

#include <QImage>
#include <QWidget>

namespace ui {

// Paints a picture scaled to cover the whole widget (cropped, centred), like a background.
// Only the picture at the widget's current size is kept in memory.
class CoverImage : public QWidget
{
    Q_OBJECT
public:
    explicit CoverImage(QString resource, QWidget *parent = nullptr);

    [[nodiscard]] const QString &resource() const { return m_resource; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_resource;
    QSize m_sourceSize;
    QImage m_scaled;
};

// A picture scaled to fit a box, keeping its aspect ratio ("contain").
[[nodiscard]] QImage loadScaledToFit(const QString &resource, const QSize &box);

} // namespace ui
