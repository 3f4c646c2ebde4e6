/*
 * Lays out a fixed-height box that holds the editor and any trailing widgets, with a hidden error
 * label under it, and paints the outline, the notch and the label itself. A subclass calls
 * setEditor once; setters such as setLabel, setErrorMessage, setDense and setFilled then change
 * state and cause a relayout or a repaint. Focus changes reach the frame through an event filter
 * on the editor, and enabled changes through changeEvent; both only schedule a repaint. paintEvent
 * reads focus, error, enabled state and the subclass's hasContent afresh on every paint.
 */
#include "features/shared/widgets/outlined_field.h"

#include "ui/theme_data.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace shared {

namespace {
// Point sizes of the floating label and of the resting label inside the box.
constexpr int labelSmall = 12;
constexpr int labelLarge = 16;
} // namespace

OutlinedField::OutlinedField(QWidget *parent)
    : QWidget(parent)
    , m_box(new QWidget(this))
    , m_boxLayout(new QHBoxLayout(m_box))
    , m_errorLabel(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The box is added first and the error label second, so the error text sits under the outline.
    layout->addWidget(m_box);
    layout->addWidget(m_errorLabel);
    m_errorLabel->setFont(ui::font(12));
    QPalette pal = m_errorLabel->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(errorRed));
    m_errorLabel->setPalette(pal);
    m_errorLabel->setContentsMargins(16, 0, 0, 0);
    m_errorLabel->setWordWrap(true);
    // Only setErrorMessage shows it, and only when a message is present.
    m_errorLabel->hide();
    // The translucent box lets the outline painted by this widget show through behind the editor.
    m_box->setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Called here so the margins and the box height are set even if no setter runs; by default the
    // box is not dense, so it is 56 pixels high.
    relayout();
}

void OutlinedField::setLabel(const QString &label)
{
    m_label = label;
    // Before setEditor there is no editor to name; setEditor copies m_label itself, so the name is
    // kept in either order.
    if (m_editor)
        m_editor->setAccessibleName(label);
    relayout();
    update();
}

void OutlinedField::setErrorMessage(const std::optional<QString> &message)
{
    m_error = message;
    m_errorLabel->setText(message.value_or(QString()));
    // An empty string still counts as an error: visibility, like the red outline in paintEvent,
    // follows has_value and not the text.
    m_errorLabel->setVisible(message.has_value());
    if (m_editor)
        m_editor->setAccessibleDescription(message.value_or(QString()));
    update();
}

void OutlinedField::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void OutlinedField::setDense(bool dense)
{
    m_dense = dense;
    relayout();
}

void OutlinedField::setEditor(QWidget *editor)
{
    m_editor = editor;
    // The filter lets the frame repaint when the editor gains or loses focus.
    editor->installEventFilter(this);
    editor->setAccessibleName(m_label);
    // Stretch factor 1 gives the editor all the width not taken by widgets that addTrailing adds.
    m_boxLayout->addWidget(editor, 1);
}

void OutlinedField::addTrailing(QWidget *widget)
{
    m_boxLayout->addWidget(widget);
}

void OutlinedField::relayout()
{
    // Room above the box for the label that sits on the outline; none without a label.
    layout()->setContentsMargins(0, m_label.isEmpty() ? 0 : labelSmall / 2 + 1, 0, 0);
    // Example: a dense field with a label has a 48-pixel box under a top margin of 12 / 2 + 1 = 7
    // pixels, so it is 55 pixels high before the error text; without dense the box is 56.
    const int height = m_dense ? 48 : 56;
    m_box->setFixedHeight(height);
    // The text sits lower when a label is present, leaving room for the label inside the box.
    m_boxLayout->setContentsMargins(16, 0, 12, 0);
}

QRect OutlinedField::boxRect() const
{
    // m_box is a direct child, so its geometry is already in the coordinates paintEvent draws in.
    return m_box->geometry();
}

bool OutlinedField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The base result is returned, so the editor still receives every event.
    return QWidget::eventFilter(watched, event);
}

void OutlinedField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void OutlinedField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel antialiased stroke within the box's pixels.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool focused = m_editor && m_editor->hasFocus();
    const auto &s = ui::scheme();

    // Later assignments win: an error beats focus, and disabled beats both, dimmed to 12% opacity.
    QColor outline = Qt::black;
    if (m_error)
        outline = QColor::fromRgba(errorRed);
    else if (focused)
        outline = ui::color(s.primary);
    if (!isEnabled()) {
        outline = ui::color(s.onSurface);
        outline.setAlphaF(0.12);
    }

    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (m_filled)
        p.fillPath(path, Qt::white);

    // The label floats only when there is one and the editor has focus or the subclass reports
    // content; otherwise it rests inside the box at the larger size.
    const bool floating = !m_label.isEmpty() && (focused || hasContent());
    QFont small = ui::font(labelSmall);
    // Example: a label 60 pixels wide at 12 points gives a 68-pixel gap, which starts 12 pixels in
    // while the text starts at 16, leaving 4 pixels of padding on each side.
    const int gap = floating ? QFontMetrics(small).horizontalAdvance(m_label) + 8 : 0;
    p.setPen(QPen(outline, 1)); // one pixel in every state; only the colour tells focus
    if (gap > 0) {
        // Leave a notch in the top edge for the label.
        p.save();
        // Odd-even filling of the whole widget plus a 4-pixel strip across the top edge cuts that
        // strip out of the clip, so the stroke is drawn everywhere except the notch; restore then
        // lifts the clip before the label is drawn.
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        clip.addRect(QRectF(box.left() + 12, box.top() - 2, gap, 4));
        clip.setFillRule(Qt::OddEvenFill);
        p.setClipPath(clip);
        p.drawPath(path);
        p.restore();
    } else {
        p.drawPath(path);
    }

    if (m_label.isEmpty())
        return;
    // The label colour takes the same precedence as the outline, with error first, then focus,
    // then the resting colour, and is faded to 38% when disabled.
    QColor labelColor = m_error ? QColor::fromRgba(errorRed)
                                : (focused ? ui::color(s.primary) : ui::color(s.onSurfaceVariant));
    if (!isEnabled())
        labelColor.setAlphaF(0.38);
    p.setPen(labelColor);
    if (floating) {
        p.setFont(small);
        // The text rectangle is centred on the top edge: it starts labelSmall / 2.0 + 2 = 8 pixels
        // above the edge and is 16 pixels high.
        p.drawText(QRectF(box.left() + 16, box.top() - labelSmall / 2.0 - 2, gap, labelSmall + 4),
                   Qt::AlignLeft | Qt::AlignVCenter, m_label);
    } else {
        p.setFont(ui::font(labelLarge));
        // The resting label is vertically centred in the box, 16 pixels in, with 40 pixels kept
        // clear on the right.
        p.drawText(box.adjusted(16, 0, -40, 0), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}

} // namespace shared
