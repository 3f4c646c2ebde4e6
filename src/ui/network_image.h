#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkReply;

namespace ui {

class CircularProgressIndicator;

// A picture loaded from a URL without blocking the window: a progress indicator while it loads,
// decoding (scaled to the box) on Qt's thread pool, and a fallback asset when it fails.
class NetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { contain, cover };
    enum class Status { loading, loaded, failed };

    NetworkImage(QUrl url, QSize box, QString fallbackResource, QSize fallbackSize,
                 QWidget *parent = nullptr);
    ~NetworkImage() override;

    void setFit(Fit fit);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QSize sizeHint() const override { return m_box; }

Q_SIGNALS:
    void statusChanged(ui::NetworkImage::Status status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();
    void finished(QImage image);

    QUrl m_url;
    QSize m_box;
    QString m_fallback;
    QSize m_fallbackSize;
    Fit m_fit = Fit::contain;
    Status m_status = Status::loading;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    CircularProgressIndicator *m_progress;
};

} // namespace ui
