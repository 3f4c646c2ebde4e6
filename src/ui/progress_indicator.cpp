/*
 * Draws a circular progress indicator: a determinate arc clockwise from twelve o'clock when a
 * value is set, or a rotating arc that grows and shrinks when it is not. A 16 ms timer advances
 * the phase only while the widget is shown and has no value, and showEvent, hideEvent and setValue
 * start and stop it to keep that true.
 */
#include "ui/progress_indicator.h"

#include "ui/theme_data.h"

#include <QPainter>

#include <cmath>

namespace ui {

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Cargando"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // m_phase is in milliseconds: one full cycle of the Material animation takes 1.332 s.
        m_phase = (m_phase + int(m_timer.interval())) % 1332;
        update();
    });
}

void CircularProgressIndicator::setValue(std::optional<qreal> value)
{
    m_value = value;
    // A value stops the animation. Clearing it restarts the timer only when visible, and showEvent
    // starts it otherwise.
    if (m_value)
        m_timer.stop();
    else if (isVisible())
        m_timer.start();
    update();
}

void CircularProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CircularProgressIndicator::setStrokeWidth(qreal width)
{
    m_strokeWidth = width;
    update();
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is inset by its width so the pen stays inside the widget.
    const qreal side = std::min(width(), height()) - m_strokeWidth;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(m_color.value_or(color(scheme().primary)), m_strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    if (m_value) {
        const qreal v = std::clamp(*m_value, 0.0, 1.0);
        // drawArc counts in sixteenths of a degree. The start is twelve o'clock and a negative
        // span runs clockwise, so 0.25 draws a quarter to three o'clock.
        p.drawArc(r, 90 * 16, -static_cast<int>(v * 360 * 16));
        return;
    }
    // Head and tail chase each other while the whole arc rotates.
    const qreal t = m_phase / 1332.0;
    // The arc turns 720 degrees per cycle.
    const qreal rotation = t * 360.0 * 2.0;
    // The sweep runs between 20 and 270 degrees twice per cycle: 20 at t = 0, and 270 at t = 0.25.
    const qreal sweep = 20.0 + 250.0 * (0.5 - 0.5 * std::cos(t * 2.0 * M_PI * 2.0));
    p.drawArc(r, static_cast<int>((90 - rotation) * 16), static_cast<int>(-sweep * 16));
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    if (!m_value)
        m_timer.start();
    QWidget::showEvent(event);
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace ui
