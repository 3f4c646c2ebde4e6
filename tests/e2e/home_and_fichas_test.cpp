/*
 * End-to-end tests that drive the signed-in app through a harness. They cover the home screen's
 * role-dependent buttons and greeting, sign-out, drawer navigation, and the technical-sheet
 * screen: search, previews, downloads, late answers and persistence across visits. They also check
 * how the home tiles lay out at several window widths. Each test configures the fake portal's
 * answers and the fake folder dialog before acting, then waits on visible text, the route or the
 * snack bar. The fixture extends SignedInScreens with helpers for signing in, searching and
 * awaiting a snack bar message.
 */
#include "features/fichas/presentation/providers/docs_provider.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/signed_in.h"
#include "support/ui/signed_in_screens.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/navigation_drawer.h"
#include "ui/network_image.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

class SignedInTest : public SignedInScreens
{
protected:
    // Signs in with the given role and company name; tests that don't care use a plain user.
    void start(const QString &role = u"user"_s, const QString &razon = u"ACME"_s)
    {
        signIn(role, razon);
    }
    QLineEdit *searchField() { return fieldNamed(u"Modelo a buscar"_s); }
    // Clears the field before typing, so every call searches exactly the given text, then presses
    // Return to submit. ASSERT_NE in this void helper aborts only the helper, and the calling test
    // continues.
    void search(const QString &text)
    {
        QLineEdit *field = searchField();
        ASSERT_NE(field, nullptr);
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Polls for up to five seconds until the snack bar shows exactly this text; a different
    // message does not match.
    bool snackBarShows(const QString &text)
    {
        return spinUntil([&] { return harness->snackBarMessage() == text; }, 5000);
    }
};

TEST_F(SignedInTest, GearsOnlyForStaffAndTheGreeting)
{
    struct Case
    {
        QString role;
        bool gears;
    };
    // The role comparison is case-sensitive, so "Admin" gets no gears. The company name is empty,
    // so the greeting is checked only up to "Bienvenido " with its trailing space.
    for (const Case &c : {Case {u"admin"_s, true}, Case {u"interno"_s, true},
                          Case {u"user"_s, false}, Case {u"Admin"_s, false}}) {
        // Each role needs a fresh app, because signing in again on the same harness would start
        // from the previous session.
        harness.reset();
        start(c.role, u""_s);
        EXPECT_EQ(button(u"Administrar usuarios"_s) != nullptr, c.gears) << c.role.toStdString();
        EXPECT_NE(button(u"Cerrar sesión"_s), nullptr);
        EXPECT_TRUE(hasVisibleText(harness->page(), u"Bienvenido "_s));
    }
}

TEST_F(SignedInTest, SignOutFromHomeClearsTheStoreAndShowsAnEmptyLogin)
{
    start(u"admin"_s, u"ACME"_s);
    EXPECT_TRUE(hasVisibleText(harness->page(), u"Bienvenido ACME"_s));
    click(button(u"Cerrar sesión"_s));
    ASSERT_TRUE(spinUntil([&] { return harness->location() == u"/login"_s; }));
    // Sign-out must remove each of the three stored keys, not just blank them.
    EXPECT_EQ(prefs.stored(u"token"_s), std::nullopt);
    EXPECT_EQ(prefs.stored(u"role"_s), std::nullopt);
    EXPECT_EQ(prefs.stored(u"name"_s), std::nullopt);
    auto *user = findField<shared::CustomTextFormField>(harness->page(), u"Correo electronico"_s);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->text(), QString());
    EXPECT_EQ(user->errorMessage(), std::nullopt);
    EXPECT_EQ(harness->snackBarMessage(), QString());
}

TEST_F(SignedInTest, DrawerRowsReplaceTheLocation)
{
    start();
    auto *scaffold = qobject_cast<ui::Scaffold *>(harness->page());
    ASSERT_NE(scaffold, nullptr);
    // The window must be active and the body focused, or the Ctrl+M shortcut that opens the drawer
    // never reaches the scaffold.
    QApplication::setActiveWindow(&harness->app());
    scaffold->body()->setFocus();
    QTest::keyClick(scaffold->body(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(scaffold->isDrawerOpen());
    for (const auto &title : {u"Home"_s, u"Carga Fichas"_s, u"Carga Imagenes"_s, u"Carga Flyers"_s,
                              u"Usuarios"_s, u"Agregar Usuario"_s})
        EXPECT_NE(button(title), nullptr) << title.toStdString();
    // Choosing the row of the page already shown leaves both the route and the open drawer as they
    // were.
    click(button(u"Home"_s));
    EXPECT_EQ(harness->location(), u"/home"_s);
    EXPECT_TRUE(scaffold->isDrawerOpen()) << "the row of the page shown changes nothing";
    click(button(u"Usuarios"_s));
    EXPECT_EQ(harness->location(), u"/users"_s);
    // canPop being false shows that /users replaced /home on the router instead of being pushed
    // above it.
    EXPECT_FALSE(harness->router().canPop()) << "replaced, not pushed";
}

TEST_F(SignedInTest, SheetSearchShowsRowsWithPreviewsAndKeepsThemAcrossVisits)
{
    // Only ok.png gets real image bytes, a 40x30 PNG made in memory. broken.png falls through to
    // the 404, so the first preview must load and the second must fail. Every sheet download
    // returns the same small PDF body, and POST answers the login.
    portal.setHandler([&](const RawRequest &r) {
        if (r.target == "/velmoranes/get_fichas/FT")
            return FakeReply::json(
                200,
                R"([{"nombre":"FT-1.pdf","preview":"ok.png"},{"nombre":"FT-2.pdf","preview":"broken.png"}])");
        if (r.target == "/velmoranes/get_preview/ok.png") {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            img.save(&buffer, "PNG");
            return FakeReply::bytes(png, "image/png");
        }
        if (r.target.startsWith("/velmoranes/get_ficha/"))
            return FakeReply::bytes("%PDF", "application/pdf");
        if (r.method == "POST")
            return FakeReply::json(200, loginAnswer(u"user"_s, u"ACME"_s));
        return FakeReply::json(404, "{}");
    });
    start();
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    ASSERT_EQ(harness->location(), u"/download-fichas"_s);

    // Return on an empty field must warn and send no search.
    QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_TRUE(snackBarShows(u"Por favor ingresa un modelo a buscar"_s));

    search(u"FT"_s);
    ASSERT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"FT-2.pdf"_s); }));
    const auto images = visibleChildren<ui::NetworkImage>(harness->page());
    ASSERT_EQ(images.size(), 2);
    EXPECT_TRUE(spinUntil([&] {
        return images[0]->status() == ui::NetworkImage::Status::loaded
            && images[1]->status() == ui::NetworkImage::Status::failed;
    }));

    dialogs->fallback = folder.path();
    // The same file is saved twice in a row. Comparing shownCount, not the text, detects the
    // second snack bar even though its message repeats the first.
    for (int i = 0; i < 2; ++i) {
        const int shown = harness->app().snackBars()->shownCount();
        click(button(u"Descargar FT-1.pdf"_s));
        ASSERT_TRUE(spinUntil([&] { return harness->app().snackBars()->shownCount() > shown; }));
        EXPECT_EQ(harness->snackBarMessage(), u"Archivo Guardado"_s);
    }
    // A nullopt answer from the folder dialog means no folder was chosen, which must report a save
    // error.
    dialogs->answers = {std::nullopt};
    click(button(u"Descargar FT-1.pdf"_s));
    EXPECT_TRUE(snackBarShows(u"Error al Guardar"_s));

    // Back home and in again: the results are still there under an empty field.
    auto *scaffold = qobject_cast<ui::Scaffold *>(harness->page());
    // The sheet results survive leaving and reopening the screen, while the search field comes
    // back empty.
    click(scaffold->appBar()->backButton());
    ASSERT_EQ(harness->location(), u"/home"_s);
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    EXPECT_TRUE(hasVisibleText(harness->page(), u"FT-1.pdf"_s));
    EXPECT_EQ(searchField()->text(), QString());
}

TEST_F(SignedInTest, ADownloadThatEndsAfterGoingBackShowsItsMessageAtHome)
{
    // The download answer is delayed 300 ms so the back click lands before it completes; the file
    // must still be written and its message shown at home.
    FakeReply slow = FakeReply::bytes("%PDF", "application/pdf");
    slow.delayMs = 300;
    portal.on("GET", "/velmoranes/get_fichas/FT",
              FakeReply::json(200, R"([{"nombre":"FT-1.pdf","preview":"p"}])"));
    portal.on("GET", "/velmoranes/get_ficha/FT-1.pdf", slow);
    start();
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    search(u"FT"_s);
    ASSERT_TRUE(spinUntil([&] { return button(u"Descargar FT-1.pdf"_s) != nullptr; }));
    dialogs->fallback = folder.path();
    click(button(u"Descargar FT-1.pdf"_s));
    click(qobject_cast<ui::Scaffold *>(harness->page())->appBar()->backButton());
    ASSERT_EQ(harness->location(), u"/home"_s);
    EXPECT_TRUE(snackBarShows(u"Archivo Guardado"_s));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"FT-1.pdf"_s)));
}

TEST_F(SignedInTest, AMessageWhileTheSheetScreenIsOnTopShowsOnce)
{
    start();
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    // Setting a message directly on the sheet holder's state must make the open screen show it;
    // 600 ms later the same snack bar is still up.
    auto holder = harness->container().read(fichas::fichasProvider);
    holder->setState(holder->state().copyWith(QString(), u"Archivo Guardado"_s));
    EXPECT_EQ(harness->snackBarMessage(), u"Archivo Guardado"_s);
    EXPECT_TRUE(harness->app().snackBars()->isShowing());
    spinFor(600);
    EXPECT_TRUE(harness->app().snackBars()->isShowing()) << "the second show restarted the timer";
}

TEST_F(SignedInTest, AnAnswerForAnOlderSearchIsDropped)
{
    // A is delayed 400 ms and B answers at once. Waiting until A's request is logged and then 600
    // ms more ensures A's late answer has arrived before the list is checked.
    FakeReply slowA = FakeReply::json(200, R"([{"nombre":"A-1.pdf","preview":"p"}])");
    slowA.delayMs = 400;
    portal.on("GET", "/velmoranes/get_fichas/A", slowA);
    portal.on("GET", "/velmoranes/get_fichas/B",
              FakeReply::json(200, R"([{"nombre":"B-1.pdf","preview":"p"}])"));
    start();
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    search(u"A"_s);
    search(u"B"_s);
    ASSERT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"B-1.pdf"_s); }));
    // A's answer arrives last; the list must still match the field.
    ASSERT_TRUE(spinUntil([&] {
        for (const auto &r : portal.requests())
            if (r.target == "/velmoranes/get_fichas/A")
                return true;
        return false;
    }));
    spinFor(600);
    EXPECT_TRUE(hasVisibleText(harness->page(), u"B-1.pdf"_s));
    EXPECT_FALSE(hasVisibleText(harness->page(), u"A-1.pdf"_s));
}

TEST_F(SignedInTest, HomeTilesKeepTheirFullPictureWhileFourFit)
{
    start();
    QWidget *window = harness->page()->window();
    // At 1280 and 1600 px all four tiles keep their 270 px pictures; at 900 they must shrink.
    for (const int width : {1280, 1600, 900}) {
        window->resize(width, 800);
        QCoreApplication::processEvents();
        const auto pictures = harness->page()->findChildren<QWidget *>(u"tilePicture"_s);
        ASSERT_EQ(pictures.size(), 4);
        QList<QRect> tiles;
        for (QWidget *picture : pictures) {
            QWidget *tile = picture->parentWidget();
            // Each tile's position is taken in its parent's coordinates, the band the gaps are
            // measured against.
            tiles.append(QRect(tile->mapTo(tile->parentWidget(), QPoint()), tile->size()));
            if (width >= 1280)
                EXPECT_EQ(picture->height(), 270) << width;
            else
                EXPECT_LT(picture->height(), 270) << "four tiles do not fit in " << width;
        }
        std::sort(tiles.begin(), tiles.end(),
                  [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        // Spacing is checked only where the pictures keep full size.
        if (width < 1280)
            continue;
        // Equal space around each tile.
        const int band = pictures.first()->parentWidget()->parentWidget()->width();
        QList<int> gaps {tiles.first().x()};
        for (int i = 1; i < tiles.size(); ++i)
            gaps.append(tiles[i].x() - tiles[i - 1].right() - 1);
        gaps.append(band - tiles.last().right() - 1);
        for (const int gap : gaps)
            EXPECT_NEAR(gap, gaps.first(), 2) << width;
    }
}

TEST_F(SignedInTest, SheetSearchIconFailuresAndACancelledSave)
{
    portal.on("GET", "/velmoranes/get_fichas/FT",
              FakeReply::json(200, R"([{"nombre":"FT-1.pdf","preview":"p"}])"));
    // A 500 for ROTO is the failed search. FT-1.pdf's download is answered, but the cancelled
    // folder choice below means it is never saved.
    portal.on("GET", "/velmoranes/get_fichas/ROTO", FakeReply::json(500, "{}"));
    portal.on("GET", "/velmoranes/get_ficha/FT-1.pdf", FakeReply::bytes("%PDF"));
    start();
    click(button(u"Entrar Para Descargar: Fichas Técnicas"_s));
    QTest::keyClicks(searchField(), u"FT"_s);
    // The Buscar icon must submit the typed text just as Return does.
    click(button(u"Buscar"_s)); // the icon searches like Enter does
    ASSERT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"FT-1.pdf"_s); }));

    dialogs->answers = {std::nullopt};
    click(button(u"Descargar FT-1.pdf"_s));
    EXPECT_TRUE(snackBarShows(u"Error al Guardar"_s));
    EXPECT_TRUE(hasVisibleText(harness->page(), u"FT-1.pdf"_s)) << "the list stays";

    search(u"ROTO"_s);
    EXPECT_TRUE(snackBarShows(u"Noy hay fichas para ese modelo"_s));
    EXPECT_FALSE(hasVisibleText(harness->page(), u"FT-1.pdf"_s)) << "a failed search clears it";
}

} // namespace
