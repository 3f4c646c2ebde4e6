#pragma once

#include "features/shared/widgets/outlined_field.h"

#include <functional>
#include <optional>

class QLineEdit;

namespace shared {

// A text field that starts from an existing value; read-only (and not focusable) when disabled.
class EditCustomTextFormField : public OutlinedField
{
    Q_OBJECT
public:
    struct Options
    {
        QString label;
        std::optional<QString> errorMessage;
        std::function<void(const QString &)> onChanged;
        bool obscureText = false;
        bool enabled = true;
        QString initialValue;
    };

    explicit EditCustomTextFormField(Options options, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    [[nodiscard]] QString text() const;

protected:
    [[nodiscard]] bool hasContent() const override;

private:
    QLineEdit *m_edit;
};

} // namespace shared
