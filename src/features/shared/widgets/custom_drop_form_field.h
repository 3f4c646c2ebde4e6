/*
 * Declares the outlined drop-down field, configured once through an Options struct whose items
 * each pair a stored value with displayed text. The value, not the text, is what selectedValue and
 * onChanged deal in.
 */
#pragma once

#include "features/shared/widgets/outlined_field.h"

#include <QList>
#include <QPair>

#include <functional>
#include <optional>

class QComboBox;

namespace shared {

// A drop-down choice over (value, shown text) items, in list order.
class CustomDropDownFormField : public OutlinedField
{
    Q_OBJECT
public:
    struct Item
    {
        QString value;
        QString text;
    };
    struct Options
    {
        std::optional<QString> label;
        // Matched against the item values; a value that matches none leaves nothing selected.
        QString selectedValue;
        std::optional<QString> hint;
        std::optional<QString> errorMessage;
        std::function<void(const QString &)> onChanged;
        QList<Item> items;
    };

    explicit CustomDropDownFormField(Options options, QWidget *parent = nullptr);

    [[nodiscard]] QComboBox *comboBox() const { return m_combo; }
    [[nodiscard]] QString selectedValue() const;
    void setSelectedValue(const QString &value);

protected:
    [[nodiscard]] bool hasContent() const override;

private:
    QComboBox *m_combo;
};

} // namespace shared
