/*
 * Hand-painted Material buttons. MaterialButton fills a rounded shape with a colour chosen from
 * its variant, an override or the disabled state. It then adds an outline for the outlined
 * variant, a translucent state layer for hover, press or focus, and an optional leading icon
 * beside the text. Its size comes from the text width. IconButton paints a circular state layer
 * and a 24-pixel glyph. Both send key presses through clickOnEnter first and track hover from
 * enter and leave events.
 */
#include "ui/buttons.h"

#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int buttonHeight = 40;
constexpr int leadingIconSize = 18;

// Works on a copy and replaces the alpha rather than multiplying it.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}
} // namespace

bool clickOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only the keypad modifier may be held, so keypad Enter counts while Shift or Ctrl with Enter
    // falls through to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    event->accept();
    // Auto-repeats are still accepted and reported as used, so they never reach the base handler.
    if (!event->isAutoRepeat())
        button->click();
    return true;
}

MaterialButton::MaterialButton(Variant variant, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_variant(variant)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(ui::font(14, QFont::Medium));
    // With a fixed policy and minimumSizeHint equal to sizeHint, the button keeps its text width
    // in any layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MaterialButton::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

void MaterialButton::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

void MaterialButton::setLeadingIcon(char16_t codePoint)
{
    m_icon = codePoint;
    // The icon adds 26 pixels to sizeHint, so layouts must be told.
    updateGeometry();
    update();
}

void MaterialButton::setBold(bool bold)
{
    QFont f = font();
    f.setWeight(bold ? QFont::Bold : QFont::Medium);
    setFont(f);
    // The weight changes the text width and so the size hint.
    updateGeometry();
}

QSize MaterialButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Example: text 60 pixels wide on a tonal button with an icon gives 60 + 2×24 + 26 = 134 by
    // 40.
    const int padding = m_variant == Variant::text ? 12 : 24;
    const int iconPart = m_icon ? leadingIconSize + 8 : 0;
    return {textWidth + 2 * padding + iconPart, buttonHeight};
}

QColor MaterialButton::background() const
{
    const auto &s = scheme();
    // When disabled, colour overrides are ignored: text and outlined buttons become transparent,
    // filled and tonal ones become onSurface at 12 %.
    if (!isEnabled()) {
        if (m_variant == Variant::text || m_variant == Variant::outlined)
            return Qt::transparent;
        return withAlpha(color(s.onSurface), 0.12);
    }
    if (m_background)
        return *m_background;
    switch (m_variant) {
    case Variant::filled:
        return color(s.primary);
    case Variant::tonal:
        return color(s.secondaryContainer);
    case Variant::text:
    case Variant::outlined:
        return Qt::transparent;
    }
    return Qt::transparent;
}

QColor MaterialButton::foreground() const
{
    const auto &s = scheme();
    if (!isEnabled())
        return withAlpha(color(s.onSurface), 0.38);
    if (m_foreground)
        return *m_foreground;
    switch (m_variant) {
    case Variant::filled:
        return color(s.onPrimary);
    case Variant::tonal:
        return color(s.onSecondaryContainer);
    case Variant::text:
    case Variant::outlined:
        return color(s.primary);
    }
    return color(s.primary);
}

void MaterialButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline on pixel centres, so it is drawn sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A negative radius gives a stadium shape: 19.5 for the usual 40-pixel height.
    const qreal radius = m_radius < 0 ? r.height() / 2.0 : m_radius;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);

    p.fillPath(shape, background());
    if (m_variant == Variant::outlined) {
        p.setPen(QPen(color(scheme().outline), 1));
        p.drawPath(shape);
    }
    // State layer: hover and press tint with the content colour, as Material does.
    if (isEnabled() && (m_hovered || isDown() || hasFocus())) {
        // Pressed or focused-without-hover tints at 12 %; plain hover tints at 8 %.
        const qreal alpha = isDown() ? 0.12 : (hasFocus() && !m_hovered ? 0.12 : 0.08);
        p.fillPath(shape, withAlpha(foreground(), alpha));
    }

    p.setPen(foreground());
    p.setFont(font());
    QRect content = rect();
    if (m_icon) {
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int total = leadingIconSize + 8 + textWidth;
        // The icon, the 8-pixel gap and the text are centred as one group. Example: width 134 and
        // total 86 gives x = 24.
        const int x = (width() - total) / 2;
        p.drawPixmap(x, (height() - leadingIconSize) / 2,
                     iconPixmap(m_icon, leadingIconSize, foreground(), devicePixelRatioF()));
        content = QRect(x + leadingIconSize + 8, 0, textWidth + 1, height());
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
    } else {
        p.drawText(content, Qt::AlignCenter, text());
    }
}

void MaterialButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MaterialButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MaterialButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void MaterialButton::changeEvent(QEvent *event)
{
    // A new font changes the text width, so the size hint is recomputed.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

IconButton::IconButton(char16_t codePoint, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent)
    , m_codePoint(codePoint)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setIconColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconButton::setCodePoint(char16_t codePoint)
{
    m_codePoint = codePoint;
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The default colour is onSurfaceVariant unless setIconColor was called; when disabled, the
    // button uses onSurface at 38 % even with a custom colour.
    QColor fg = m_color.value_or(color(scheme().onSurfaceVariant));
    if (!isEnabled())
        fg = withAlpha(color(scheme().onSurface), 0.38);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (m_hovered || isDown() || hasFocus())) {
        p.setPen(Qt::NoPen);
        // The same rule as MaterialButton: 12 % when pressed or focused without hover, otherwise 8
        // %.
        p.setBrush(withAlpha(fg, isDown() || (hasFocus() && !m_hovered) ? 0.12 : 0.08));
        p.drawEllipse(circle);
    }
    // The 24-pixel glyph is centred; in the 40-pixel hint it sits at (8, 8).
    const int size = 24;
    p.drawPixmap((width() - size) / 2, (height() - size) / 2,
                 iconPixmap(m_codePoint, size, fg, devicePixelRatioF()));
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void IconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace ui
