/*
 * Builds the text field from its Options. A frameless line edit becomes the OutlinedField's
 * editor, with an optional hint, masking, label, error text and trailing icon, and its signals are
 * wired to the optional callbacks.
 */
#include "features/shared/widgets/custom_text_form_field.h"

#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QLabel>
#include <QLineEdit>

namespace shared {

CustomTextFormField::CustomTextFormField(Options options, QWidget *parent)
    : OutlinedField(parent)
    , m_edit(new QLineEdit(this))
{
    setDense(true);
    setFilled(true);
    m_edit->setFrame(false);
    m_edit->setFont(ui::font(16));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    if (options.hint)
        m_edit->setPlaceholderText(*options.hint);
    if (options.obscureText)
        m_edit->setEchoMode(QLineEdit::Password);
    setEditor(m_edit);
    if (options.label)
        setLabel(*options.label);
    setErrorMessage(options.errorMessage);
    if (options.icon) {
        auto *icon = new QLabel(this);
        // Drawn at the widget's device pixel ratio so the icon stays sharp on high-density
        // screens.
        icon->setPixmap(ui::iconPixmap(*options.icon, 24, ui::color(ui::scheme().onSurfaceVariant),
                                       devicePixelRatioF()));
        addTrailing(icon);
    }
    if (options.onChanged)
        connect(m_edit, &QLineEdit::textChanged, this,
                [fn = options.onChanged](const QString &text) { fn(text); });
    // Repaints on every change, whether or not onChanged was given.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { update(); });
    if (options.onFieldSubmitted)
        connect(m_edit, &QLineEdit::returnPressed, this,
                [this, fn = options.onFieldSubmitted] { fn(m_edit->text()); });
}

QString CustomTextFormField::text() const
{
    return m_edit->text();
}

void CustomTextFormField::setText(const QString &text)
{
    m_edit->setText(text);
}

void CustomTextFormField::clear()
{
    m_edit->clear();
}

bool CustomTextFormField::hasContent() const
{
    return !m_edit->text().isEmpty();
}

} // namespace shared
