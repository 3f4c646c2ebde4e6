/*
 * Tests DataTable's action columns and the confirm dialog. RowsModel gives two rows, each with a
 * name column and a button column, and the second row's button cell is disabled. The fixture shows
 * a DataTable over that model, with column 1 as a tonal action column. The tests check that only
 * the button area of an enabled cell reacts to clicks, Return and Space, that Tab stops only at
 * enabled buttons, how column widths are shared, and that the dialog closes only through its
 * buttons and closes before its callback runs.
 */
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/confirm_dialog.h"
#include "ui/data_table.h"
#include "ui/icons.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Two rows: a name and a delete button; the second row's button is disabled.
class RowsModel : public QAbstractTableModel
{
public:
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        // Top-level only: a valid parent has no children, as a flat table needs.
        return parent.isValid() ? 0 : 2;
    }
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        const QString name = index.row() == 0 ? u"uno"_s : u"dos"_s;
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(name) : QVariant();
        // Column 1 holds the button: its text, an icon under IconRole, and the same spoken name
        // and tooltip, "Eliminar uno" for row 0.
        switch (role) {
        case Qt::DisplayRole:
            return u"Eliminar"_s;
        case ui::DataTable::IconRole:
            return int(ui::icons::deleteIcon);
        case Qt::AccessibleTextRole:
            return QString(u"Eliminar "_s + name);
        case Qt::ToolTipRole:
            return QString(u"Eliminar "_s + name);
        default:
            return {};
        }
    }
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? u"Nombre"_s : u"Eliminar"_s;
    }
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Only cell (1,1) lacks ItemIsEnabled; the tests expect clicks, keys and Tab to skip it.
        if (index.column() == 1 && index.row() == 1)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
};

class DataTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTheme();
        window.resize(600, 300);
        // The layout makes the table fill the window, which the column width test relies on.
        auto *layout = new QVBoxLayout(&window);
        table = new ui::DataTable(&window);
        table->setModel(&model);
        table->setActionColumn(1, ui::DataTable::ActionStyle::tonal);
        layout->addWidget(table);
        window.show();
        // Lets showing and the first layout happen before a test measures or clicks.
        QCoreApplication::processEvents();
    }
    QWidget window;
    RowsModel model;
    ui::DataTable *table = nullptr;
};

TEST_F(DataTableTest, ActionCellsWorkWithMouseAndKeysOnlyWhenEnabled)
{
    QSignalSpy triggered(table, &ui::DataTable::actionTriggered);
    const QModelIndex first = model.index(0, 1);
    const QModelIndex second = model.index(1, 1);

    // A click beside the button, in the same cell, presses nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(first).topLeft() + QPoint(1, 1));
    EXPECT_EQ(triggered.count(), 0);
    // The centre of the action rectangle is the button itself, so this click triggers once, with
    // the cell's index as the argument.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->actionRect(first).center());
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.takeFirst().at(0).toModelIndex(), first);
    // The same click on the disabled row's button emits nothing, so the count stays 0 after
    // takeFirst.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->actionRect(second).center());
    EXPECT_EQ(triggered.count(), 0);

    table->setFocus();
    table->setCurrentIndex(first);
    // Return and Space each trigger the current action cell, taking the count from 0 to 2.
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(triggered.count(), 2);
    // On the name column the same keys do nothing.
    table->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(triggered.count(), 2);
}

TEST_F(DataTableTest, TabStopsAtEnabledActionCellsOnlyAndThenLeaves)
{
    // Buttons around the table, as on a page: before, the table, after.
    auto *before = new QPushButton(u"Antes"_s, &window);
    auto *after = new QPushButton(u"Después"_s, &window);
    QWidget::setTabOrder(before, table);
    QWidget::setTabOrder(table, after);
    before->show();
    after->show();
    QApplication::setActiveWindow(&window);
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex(), model.index(0, 1)) << "lands on the first button";
    // Tab from the only enabled button leaves the table, because row 1's button is disabled.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "the second row's button is disabled: no stop there";
    // Shift+Tab back in lands on the last enabled button, which here is also the first one.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex(), model.index(0, 1)) << "the last enabled button";
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(DataTableTest, ActionColumnsKeepTheirButtonWidthAndTextColumnsShareTheRest)
{
    // The action column fits its button, and together with the text column it fills the viewport
    // exactly.
    const int actionWidth = table->columnWidth(1);
    EXPECT_GE(actionWidth, table->actionRect(model.index(0, 1)).width());
    EXPECT_EQ(table->columnWidth(0) + actionWidth, table->viewport()->width());
    EXPECT_EQ(table->rowHeight(0), ui::DataTable::defaultRowHeight);
}

TEST(ConfirmDialog, OnlyItsButtonsCloseItAndConfirmClosesBeforeActing)
{
    ensureTheme();
    QWidget window;
    window.resize(600, 400);
    window.show();
    // Runs once cancelling and once confirming, each time with a new dialog.
    for (const bool confirm : {false, true}) {
        bool dialogOpenWhenConfirmed = true;
        int confirmed = 0;
        QPointer<QWidget> dialog;
        dialog
            = ui::showConfirmDialog(&window, u"Confirmar Eliminacion"_s,
                                    u"¿Estas seguro de eliminar el flyer?"_s, u"Eliminar"_s, [&] {
                                        ++confirmed;
                                        // Records whether the dialog is still showing at the
                                        // moment the callback runs.
                                        dialogOpenWhenConfirmed = dialog && dialog->isVisible();
                                    });
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_TRUE(hasVisibleText(dialog, u"¿Estas seguro de eliminar el flyer?"_s));
        // Both Escape and a direct close are refused, so the dialog must still be visible.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(static_cast<QDialog *>(dialog.data())->close() == false);
        EXPECT_TRUE(dialog->isVisible());
        click(findButton(dialog, confirm ? u"Eliminar"_s : u"Cancelar"_s));
        EXPECT_FALSE(dialog && dialog->isVisible());
        EXPECT_EQ(confirmed, confirm ? 1 : 0);
        if (confirm) {
            EXPECT_FALSE(dialogOpenWhenConfirmed);
        }
        // Delivers the pending deferred deletions, so the QPointer can show that the dialog was
        // deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

} // namespace
