#pragma once

#include "features/shared/widgets/outlined_field.h"

#include <functional>
#include <optional>

class QLineEdit;

namespace shared {

// A text field for new input. It validates nothing: it shows the error it is given and reports
// every change.
class CustomTextFormField : public OutlinedField
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<QString> label;
        std::optional<QString> hint;
        std::optional<QString> errorMessage;
        std::function<void(const QString &)> onChanged;
        bool obscureText = false;
        std::function<void(const QString &)> onFieldSubmitted;
        std::optional<char16_t> icon;
    };

    explicit CustomTextFormField(Options options, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    // The field's text holder: read or clear it from the screen.
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    void clear();

protected:
    [[nodiscard]] bool hasContent() const override;

private:
    QLineEdit *m_edit;
};

} // namespace shared
