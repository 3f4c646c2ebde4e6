/*
 * Declares a circular progress widget whose optional value chooses between drawing a set fraction
 * and the spinning arc; a timer and a phase counter are kept for the animation, and painting, show
 * and hide events are overridden. Colour and stroke width are adjustable.
 */
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace ui {

// Material circular progress: indeterminate (spinning arc) unless a value in [0, 1] is set.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit CircularProgressIndicator(QWidget *parent = nullptr);

    void setValue(std::optional<qreal> value);
    [[nodiscard]] std::optional<qreal> value() const { return m_value; }
    void setColor(const QColor &color);
    void setStrokeWidth(qreal width);
    // The preferred size is a fixed 40 by 40, whatever the stroke width or value.
    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<qreal> m_value;
    std::optional<QColor> m_color;
    qreal m_strokeWidth = 4.0;
    QTimer m_timer;
    int m_phase = 0;
};

} // namespace ui
