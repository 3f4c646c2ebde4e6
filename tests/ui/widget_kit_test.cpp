#include "support/core/await.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/file_dialogs.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_drawer.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QFileDialog>
#include <QLabel>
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
    EXPECT_EQ(ui::SnackBarHost::defaultDurationMs, 4000);
    host.showMessage(u"Primero"_s);
    host.showMessage(u"Segundo"_s, 60);
    EXPECT_EQ(host.message(), u"Segundo"_s);
    EXPECT_FALSE(hasVisibleText(&window, u"Primero"_s));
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
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 10), edge->mapToGlobal(QPointF(60, 10)),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(edge, &move);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(scaffold->isDrawerOpen());

    // A click inside the panel keeps it; a click on the scrim closes it.
    QTest::mouseClick(scaffold->drawer()->panel(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(scaffold->isDrawerOpen());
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
    EXPECT_GT(button.sizeHint().width(), button.fontMetrics().horizontalAdvance(u"Entrar"_s));
}

} // namespace

namespace {

TEST(FileDialogs, ADialogTakenDownWithItsWindowEndsAsNoChoice)
{
    ensureTheme();
    auto *window = new QWidget;
    window->show();
    ui::QtFileDialogs dialogs(window);
    auto choosing = dialogs.chooseFolder();
    ASSERT_FALSE(window->findChildren<QFileDialog *>().isEmpty());
    delete window; // the dialog goes with it, before the user answered
    EXPECT_EQ(await(std::move(choosing), 2000), std::nullopt);
}

} // namespace
