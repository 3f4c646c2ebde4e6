#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace ui {

class CircularProgressIndicator;
class PictureCache;

// Shows one picture of a PictureCache, covering the widget (cropped, not distorted). While it
// loads, a progress indicator is centred in its place: the received fraction when the size is
// known, spinning otherwise. Cells of a scrolling gallery re-bind it with setUrl().
class CachedPicture : public QWidget
{
    Q_OBJECT
public:
    enum class Status { none, loading, loaded, failed };

    CachedPicture(PictureCache &cache, QWidget *parent = nullptr);
    ~CachedPicture() override;

    void setUrl(const QUrl &url);
    // Shows nothing and lets go of the picture (and of its transfer, if nobody else waits for it).
    void clear();
    [[nodiscard]] const QUrl &url() const { return m_url; }
    [[nodiscard]] Status status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QSize pixelSize() const;
    void bind();
    void unbind();
    void take();

    QPointer<PictureCache> m_cache; // its owner may go first
    QUrl m_url;
    bool m_active = false; // setUrl() was called and clear() was not
    QSize m_boundSize; // the pixel size asked of the cache
    bool m_waiting = false;
    Status m_status = Status::none;
    QImage m_image;
    CircularProgressIndicator *m_progress;
};

} // namespace ui
