#pragma once

#include "features/shared/widgets/custom_drop_form_field.h"

#include <QList>
#include <QString>

class QWidget;

namespace ui {
class Scaffold;
class TonalButton;
} // namespace ui

namespace users {

// What the create and edit forms share: their column, the profile choices and "Guardar".

// The form below a gap of 40 with side margins of 200, scrolling when the window is short.
[[nodiscard]] QWidget *formColumn(QWidget *form, QWidget *parent);

// "Selecciona una opcion" (""), then the three profiles; the forms name "user" differently.
[[nodiscard]] QList<shared::CustomDropDownFormField::Item> roleItems(const QString &userLabel);

[[nodiscard]] ui::TonalButton *saveButton(QWidget *parent);

// A menu button in the app bar's leading place that opens the page's drawer.
void addDrawerButton(ui::Scaffold *scaffold);

} // namespace users
