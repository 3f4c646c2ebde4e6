/*
 * Builds the drop-down field from its Options. The items fill a borderless combo box in order,
 * each carrying its value as item data, and the combo becomes the OutlinedField's editor.
 * Selection is read and set by value through that item data.
 */
#include "features/shared/widgets/custom_drop_form_field.h"

#include "ui/theme_data.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>

namespace shared {

CustomDropDownFormField::CustomDropDownFormField(Options options, QWidget *parent)
    : OutlinedField(parent)
    , m_combo(new QComboBox(this))
{
    setDense(false);
    setFilled(false);
    m_combo->setFrame(false);
    m_combo->setFont(ui::font(16));
    m_combo->setView(new QListView(m_combo));
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox { background: transparent; border: none; }"
        "QComboBox QAbstractItemView { border: 1px solid #79796A; border-radius: 10px;"
        " padding: 4px; background: white; }"));
    for (const auto &item : options.items)
        m_combo->addItem(item.text, item.value);
    if (options.hint)
        m_combo->setPlaceholderText(*options.hint);
    setEditor(m_combo);
    if (options.label)
        setLabel(*options.label);
    setErrorMessage(options.errorMessage);
    // Set after the items are added, since the lookup by value needs them.
    setSelectedValue(options.selectedValue);
    // activated fires only on a user's choice, so the setSelectedValue call above never reaches
    // onChanged.
    connect(m_combo, &QComboBox::activated, this, [this, fn = options.onChanged](int index) {
        update();
        if (fn)
            fn(m_combo->itemData(index).toString());
    });
}

QString CustomDropDownFormField::selectedValue() const
{
    return m_combo->currentData().toString();
}

void CustomDropDownFormField::setSelectedValue(const QString &value)
{
    const QSignalBlocker block(m_combo);
    // An unknown value gives index -1, meaning no selection, and the hint shows.
    m_combo->setCurrentIndex(m_combo->findData(value));
    update();
}

bool CustomDropDownFormField::hasContent() const
{
    return m_combo->currentIndex() >= 0;
}

} // namespace shared
