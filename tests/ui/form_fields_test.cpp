/*
 * Exercises the shared form fields inside a shown, active window: a text field's height with and
 * without a label and an error, and its outline colour read from a rendered grab. It also checks
 * the change callback, a disabled edit field that refuses focus and typing, and a drop-down whose
 * empty value picks the placeholder item. Fields are added to the fixture's layout, which parents
 * them to the window.
 */
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "features/shared/widgets/edit_custom_text_form_field.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/theme_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Loose thresholds so shaded or antialiased reds still match: a strong red channel with weak green
// and blue.
bool looksRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

// The colour of the outline on the box's left edge, half-way down.
QColor outlineColour(shared::OutlinedField &field)
{
    // Rendering the widget into an image lets a single pixel of the drawn outline be read back.
    const QImage shot = field.grab().toImage();
    const QRect box = field.boxRect();
    return shot.pixelColor(box.left(), box.center().y());
}

class FormFields : public ::testing::Test
{
protected:
    // The window is made active so that setFocus really moves focus, which the hasFocus assertions
    // rely on.
    void SetUp() override
    {
        ensureTheme();
        window.resize(400, 300);
        layout = new QVBoxLayout(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QWidget window;
    QVBoxLayout *layout = nullptr;
};

TEST_F(FormFields, ErrorShowsBelowWithARedOutlineAlsoWhenFocused)
{
    QStringList changes;
    auto *plain = new shared::CustomTextFormField({.onChanged = [&](const QString &t) {
        changes << t;
    }});
    auto *withError = new shared::CustomTextFormField(
        {.label = u"Correo electronico"_s, .errorMessage = u"El campo es requerido"_s});
    layout->addWidget(plain);
    layout->addWidget(withError);
    // Lets the layout give the fields their real sizes before heights are checked.
    QApplication::processEvents();

    EXPECT_EQ(plain->height(), 48) << "no label, no room for one";
    // Beyond the 48-pixel box, the label room and the error line together must add more than 12
    // pixels.
    EXPECT_GT(withError->height(), 48 + 12) << "label room plus the error text";
    EXPECT_TRUE(hasVisibleText(&window, u"El campo es requerido"_s));
    EXPECT_TRUE(looksRed(outlineColour(*withError)));
    withError->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(withError->lineEdit()->hasFocus());
    EXPECT_TRUE(looksRed(outlineColour(*withError))) << "red wins over the focus colour";
    EXPECT_FALSE(looksRed(outlineColour(*plain)));

    QTest::keyClicks(plain->lineEdit(), u"ab"_s);
    // keyClicks sends one key per character, so typing two letters reports two snapshots of the
    // whole text.
    EXPECT_EQ(changes, (QStringList {u"a"_s, u"ab"_s})) << "every change reports the whole text";

    // Focus changes the outline's colour, never its width: one pixel, then the field's inside.
    plain->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(plain->lineEdit()->hasFocus());
    const QImage shot = plain->grab().toImage();
    const QRect box = plain->boxRect();
    const QColor edge = shot.pixelColor(box.left(), box.center().y());
    // One pixel right of the edge sits the field's inside, which must differ from the
    // primary-coloured edge.
    const QColor inside = shot.pixelColor(box.left() + 1, box.center().y());
    EXPECT_EQ(edge, ui::color(ui::scheme().primary));
    EXPECT_NE(inside, edge) << "a focused outline is one pixel wide";
}

TEST_F(FormFields, DisabledEditFieldShowsItsValueAndCannotBeEdited)
{
    auto *field = new shared::EditCustomTextFormField(
        {.label = u"Correo"_s, .enabled = false, .initialValue = u"ana@x.mx"_s});
    layout->addWidget(field);
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), u"zz"_s);
    // The disabled field did not take focus, so the typed keys are lost and the initial value
    // stays.
    EXPECT_FALSE(field->lineEdit()->hasFocus());
    EXPECT_EQ(field->text(), u"ana@x.mx"_s);
}

TEST_F(FormFields, DropDownWithEmptySelectionShowsTheEmptyValuedItem)
{
    QString chosen;
    // Items are value and text pairs. The empty selected value picks the placeholder, and one Down
    // press moves to the next item, whose value onChanged receives.
    auto *field = new shared::CustomDropDownFormField(
        {.label = u"Rol"_s,
         .selectedValue = u""_s,
         .onChanged = [&](const QString &v) { chosen = v; },
         .items = {{u""_s, u"Selecciona una opcion"_s}, {u"admin"_s, u"admin"_s}}});
    layout->addWidget(field);
    EXPECT_EQ(field->comboBox()->currentText(), u"Selecciona una opcion"_s);
    field->comboBox()->setFocus();
    QTest::keyClick(field->comboBox(), Qt::Key_Down);
    EXPECT_EQ(chosen, u"admin"_s);
}

} // namespace
