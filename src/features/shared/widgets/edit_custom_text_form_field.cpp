/*
 * Builds a frameless, transparent line edit inside the OutlinedField frame and sets it up once
 * from the Options record. The frame draws the outline, label and error around it. Typing reaches
 * two handlers: the caller's onChanged, if one is given, and a repaint of the frame, which asks
 * hasContent whether the label should float.
 */
#include "features/shared/widgets/edit_custom_text_form_field.h"

#include "ui/theme_data.h"

#include <QLineEdit>

namespace shared {

EditCustomTextFormField::EditCustomTextFormField(Options options, QWidget *parent)
    : OutlinedField(parent)
    , m_edit(new QLineEdit(this))
{
    setDense(true);
    setFilled(false);
    m_edit->setFrame(false);
    m_edit->setFont(ui::font(16));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Later changes of the initial value never replace what the user typed: it is read once.
    m_edit->setText(options.initialValue);
    if (options.obscureText)
        m_edit->setEchoMode(QLineEdit::Password);
    // The editor is installed before setErrorMessage, which passes the error to the editor as its
    // accessible description only once an editor exists.
    setEditor(m_edit);
    setLabel(options.label);
    setErrorMessage(options.errorMessage);
    // Disabling the frame also disables the child line edit, and the frame's changeEvent repaints
    // it in faded colours.
    setEnabled(options.enabled);
    if (!options.enabled)
        m_edit->setFocusPolicy(Qt::NoFocus);
    if (options.onChanged)
        connect(m_edit, &QLineEdit::textChanged, this,
                [fn = options.onChanged](const QString &text) { fn(text); });
    // The repaint keeps the label's floating state in step with the text going from empty to
    // non-empty and back.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { update(); });
}

QString EditCustomTextFormField::text() const
{
    return m_edit->text();
}

bool EditCustomTextFormField::hasContent() const
{
    return !m_edit->text().isEmpty();
}

} // namespace shared
