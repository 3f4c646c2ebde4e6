/*
 * Exercises the widget kit inside a shown 800x600 window. It covers the snack bar's one-at-a-time
 * messages, timeout, placement and focus behaviour, and the scaffold's drawer, opened by Ctrl+M,
 * an edge drag or the app bar's menu button and closed by Esc or the scrim. It also checks a modal
 * dialog that only its own buttons can finish, the app bar's choice of leading button and its
 * accessible names, and key handling of the kit's buttons. A last test deletes a folder chooser's
 * window before any answer is given.
 */
#include "support/core/await.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/file_dialogs.h"
#include "ui/icons.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_drawer.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

class WidgetKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTheme();
        window.resize(800, 600);
        window.show();
    }
    QWidget window;
};

TEST_F(WidgetKit, SnackBarShowsOneMessageAtATimeAndHidesAfterItsDuration)
{
    ui::SnackBarHost host(&window);
    // The second message gets a 60 ms duration so the wait for hiding stays short next to the 4000
    // ms default.
    EXPECT_EQ(ui::SnackBarHost::defaultDurationMs, 4000);
    host.showMessage(u"Primero"_s);
    host.showMessage(u"Segundo"_s, 60);
    // A new message replaces the shown one at once; the first is no longer visible.
    EXPECT_EQ(host.message(), u"Segundo"_s);
    EXPECT_FALSE(hasVisibleText(&window, u"Primero"_s));
    // QRect's bottom is inclusive, so a bar flush with the window's bottom edge reports the height
    // minus one.
    EXPECT_EQ(host.geometry().bottom(), window.height() - 1) << "sits at the bottom";
    EXPECT_TRUE(spinUntil([&] { return !host.isShowing(); }, 2000));
    EXPECT_EQ(ui::SnackBarHost::of(&window), &host);
}

TEST_F(WidgetKit, DrawerOpensByKeyboardAndEdgeDragAndClosesByEscAndScrim)
{
    auto *scaffold = new ui::Scaffold(&window);
    scaffold->setGeometry(window.rect());
    scaffold->setBody(new QLabel(u"Contenido"_s));
    auto *content = new QLabel(u"Menú"_s);
    scaffold->setDrawer(content);
    scaffold->show();
    QApplication::setActiveWindow(&window);
    scaffold->body()->setFocus();

    QTest::keyClick(scaffold->body(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(scaffold->isDrawerOpen());
    QTest::keyClick(scaffold->drawer(), Qt::Key_Escape);
    EXPECT_FALSE(scaffold->isDrawerOpen());

    // Drag from the left edge to the right.
    QWidget *edge = scaffold->childAt(2, 300);
    ASSERT_NE(edge, nullptr);
    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(2, 10));
    // Built by hand and sent directly so the move carries the held left button, as a drag's move
    // does.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 10), edge->mapToGlobal(QPointF(60, 10)),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(edge, &move);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(scaffold->isDrawerOpen());

    // A click inside the panel keeps it; a click on the scrim closes it.
    QTest::mouseClick(scaffold->drawer()->panel(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(scaffold->isDrawerOpen());
    // At x=700 the click falls outside the panel but inside the drawer widget, where the scrim is.
    QTest::mouseClick(scaffold->drawer(), Qt::LeftButton, {}, QPoint(700, 300));
    EXPECT_FALSE(scaffold->isDrawerOpen());
}

TEST_F(WidgetKit, ModalDialogIgnoresEscAndCloseButOwnButtonsFinishIt)
{
    ui::ModalDialog dialog(&window);
    auto *ok = new ui::FilledButton(u"Aceptar"_s, &dialog);
    QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    // Neither Esc nor close() hides the dialog; only the accept wired to its own button finishes
    // it, with Accepted.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    click(ok);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(WidgetKit, InteractiveControlsCarrySpanishNames)
{
    ui::AppBar bar(&window);
    bar.setBackAction([] {});
    ASSERT_NE(bar.backButton(), nullptr);
    EXPECT_EQ(bar.backButton()->accessibleName(), u"Atrás"_s);
    EXPECT_EQ(bar.backButton()->toolTip(), u"Atrás"_s);
    ui::FilledButton button(u"Entrar"_s, &window);
    EXPECT_EQ(button.text(), u"Entrar"_s);
    // The hint must be wider than the text alone, leaving room for padding.
    EXPECT_GT(button.sizeHint().width(), button.fontMetrics().horizontalAdvance(u"Entrar"_s));
}

TEST_F(WidgetKit, TheBarsLeadingPlacePrefersItsOwnWidgetThenBackThenMenu)
{
    struct Case
    {
        bool custom, back, menu;
        bool backShown, menuShown;
    };
    // Each row is custom, back and menu, then the expected back and menu buttons. A custom leading
    // widget hides both, and back wins over menu, so {false, true, true} shows only back.
    const Case cases[] = {
        {false, false, false, false, false}, {false, false, true, false, true},
        {false, true, true, true, false},    {true, false, true, false, false},
        {true, true, false, false, false},
    };
    for (const Case &c : cases) {
        ui::AppBar bar(&window);
        if (c.custom)
            bar.setLeading(new QLabel(u"Logo"_s));
        if (c.back)
            bar.setBackAction([] {});
        if (c.menu)
            bar.setMenuAction([] {});
        EXPECT_EQ(bar.backButton() != nullptr, c.backShown) << c.custom << c.back << c.menu;
        EXPECT_EQ(bar.menuButton() != nullptr, c.menuShown) << c.custom << c.back << c.menu;
    }

    // A drawer given to a page frame brings the menu button, named and working.
    ui::Scaffold page(&window);
    page.appBar()->setTitle(u"Usuarios"_s);
    page.setDrawer(new QLabel(u"Menú"_s));
    page.setGeometry(window.rect());
    page.show();
    ASSERT_NE(page.appBar()->menuButton(), nullptr);
    EXPECT_EQ(page.appBar()->menuButton()->accessibleName(), u"Abrir menú"_s);
    EXPECT_EQ(page.appBar()->menuButton()->toolTip(), u"Abrir menú"_s);
    click(page.appBar()->menuButton());
    EXPECT_TRUE(page.isDrawerOpen());
}

TEST_F(WidgetKit, KitButtonsClickOnEnterReturnAndSpaceOnce)
{
    ui::FilledButton filled(u"Entrar"_s, &window);
    ui::TextButton text(u"Cancelar"_s, &window);
    ui::IconButton icon(ui::icons::logout, u"Cerrar sesión"_s, &window);
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    // Return, keypad Enter and Space each click once; Ctrl+Return and a letter must not click.
    const Key keys[] = {{Qt::Key_Return, {}, 1},
                        {Qt::Key_Enter, Qt::KeypadModifier, 1},
                        {Qt::Key_Space, {}, 1},
                        {Qt::Key_Return, Qt::ControlModifier, 0},
                        {Qt::Key_A, {}, 0}};
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *> {&filled, &text, &icon}) {
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        for (const Key &k : keys) {
            // Reset before each key so every row is checked on its own.
            clicks = 0;
            QTest::keyClick(button, k.key, k.modifiers);
            EXPECT_EQ(clicks, k.clicks) << button->text().toStdString() << " " << k.key;
        }
        // A held Enter presses once, not once per repeat.
        clicks = 0;
        // The last argument marks the event as an autorepeat, which must not click.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QApplication::sendEvent(button, &held);
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(WidgetKit, SnackBarNeverTakesTheFocus)
{
    ui::SnackBarHost host(&window);
    auto *field = new QLineEdit(&window);
    field->show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    host.showMessage(u"Archivo Guardado"_s);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    // After Tab, focus must not have moved into the snack bar or any of its children.
    EXPECT_FALSE(host.isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), &host);
}

} // namespace

namespace {

TEST(FileDialogs, ADialogTakenDownWithItsWindowEndsAsNoChoice)
{
    ensureTheme();
    // Allocated on the heap so it can be deleted while the choice is still pending.
    auto *window = new QWidget;
    window->show();
    ui::QtFileDialogs dialogs(window);
    auto choosing = dialogs.chooseFolder();
    // The dialog exists as soon as chooseFolder returns, before anything is awaited.
    ASSERT_FALSE(window->findChildren<QFileDialog *>().isEmpty());
    delete window; // the dialog goes with it, before the user answered
    // Waits up to 2000 ms; the task must finish and report no choice.
    EXPECT_EQ(await(std::move(choosing), 2000), std::nullopt);
}

} // namespace
