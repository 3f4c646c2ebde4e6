/*
 * Drives the real application window against a fake portal with key presses, and a few clicks, to
 * check where the focus lands, the Tab order, the side-menu keys, the confirmation dialog and
 * downloads across the app's screens. Before each test the KeyboardTest fixture answers every
 * portal request from the route table in answer, installs fake native dialogs that save into a
 * temporary folder, and builds and activates the window. Each test starts on the login screen and
 * calls signInWithKeys first. After each navigation the tests flush deferred deletes, so the page
 * that left is gone before focus and Tab order are read. readingOrderFault compares the window
 * positions of consecutive Tab stops.
 */
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/core/qt_printers.h"
#include "support/ui/app_harness.h"
#include "support/ui/keyboard.h"
#include "support/ui/signed_in.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/data_table.h"
#include "ui/focus.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_drawer.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Builds one user record as compact JSON, the shape that both the users list and the single-user
// route return. Only id, email and role vary between users; the other fields are fixed.
QByteArray userJson(qint64 id, const QString &email, const QString &role)
{
    return QJsonDocument(QJsonObject {{u"id"_s, id},
                                      {u"email"_s, email},
                                      {u"nombre"_s, u"Ana"_s},
                                      {u"fecha_alta"_s, u"2024-01-01"_s},
                                      {u"fecha_mod"_s, u"2024-02-01"_s},
                                      {u"role"_s, role}})
        .toJson(QJsonDocument::Compact);
}

// Whether each Tab stop comes after the one before it in reading order: below it, on the same
// line and to its right, or inside it (a scrolling region, then the controls in it).
QString readingOrderFault(const QList<QWidget *> &stops)
{
    // Starts at 1 so that each stop is compared with the one before it. An empty or one-stop list
    // never enters the loop and reports no fault.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Both rectangles are mapped into their top-level window's coordinates, so stops with
        // different parents can be compared.
        const QRect a(stops[i - 1]->mapTo(stops[i - 1]->window(), QPoint()), stops[i - 1]->size());
        const QRect b(stops[i]->mapTo(stops[i]->window(), QPoint()), stops[i]->size());
        // QRect::bottom() is top + height - 1. With a at top 0 and height 40, its bottom is 39, so
        // any b whose top is 39 or greater counts as below.
        const bool below = b.top() >= a.bottom();
        // The vertical spans overlap, and b starts at or past a's right edge. A stop that overlaps
        // a's line but starts to its left fails this test.
        const bool sameLineRight
            = b.top() < a.bottom() && a.top() < b.bottom() && b.left() >= a.right();
        // Lets a container stop be followed by a child anywhere inside it, whatever the child's
        // position relative to the container's edges.
        const bool inside = stops[i - 1]->isAncestorOf(stops[i]);
        if (!below && !sameLineRight && !inside)
            return accessibleName(stops[i - 1]) + u" -> "_s + accessibleName(stops[i]);
    }
    // An empty string means every pair was in order; the test compares this result against
    // QString().
    return {};
}

// The real window against a fake portal, driven with keys only unless a test says otherwise.
class KeyboardTest : public ::testing::Test
{
public:
    IsolatedPreferences prefs;
    FakePortal portal;
    // Held by shared pointer and handed to dialogs::setNativeDialogs in SetUp. Its fallback is the
    // temporary folder, where the download test looks for saved files.
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    // Created in SetUp once the portal handler and dialogs are in place. Reset in TearDown, so the
    // window goes before the portal, dialogs, folder and preferences declared above it.
    std::unique_ptr<AppHarness> harness;
    QTemporaryDir folder;
    // The role the fake login returns. answer reads it when the login request arrives, so a test
    // must set it before signing in.
    QString role = u"admin"_s;
    // The rows the fake users list returns, joined into one JSON array. Entry 1 (id 2) also
    // answers the single-user route that the edit page loads.
    QList<QByteArray> users {userJson(1, u"ana@x.mx"_s, u"admin"_s),
                             userJson(2, u"beto@x.mx"_s, u"user"_s)};

    void SetUp() override
    {
        // The handler captures this, so each reply reflects the fixture's current role and users.
        portal.setHandler([this](const RawRequest &r) { return answer(r); });
        dialogs::setNativeDialogs(dialogs);
        dialogs->fallback = folder.path();
        harness = std::make_unique<AppHarness>(portal.baseUrl());
        // Every test sends its keys to this window. If activation fails, the test stops here
        // instead of failing later on focus checks.
        ASSERT_TRUE(activate(window()));
    }
    void TearDown() override { harness.reset(); }

    // Matches on "METHOD target": exact for fixed routes, by prefix for per-file downloads and
    // user deletes. Any unmatched request gets a 404 with an empty object.
    FakeReply answer(const RawRequest &r)
    {
        // For example, a DELETE to /users/delete_portal/2 gives the key "DELETE
        // /users/delete_portal/2". No exact match covers that key, so the prefix check at the
        // DELETE branch answers it.
        const QByteArray key = r.method + ' ' + r.target;
        if (key == "POST /login/velmoranes")
            return FakeReply::json(200, loginAnswer(role, u"ACME"_s));
        if (key == "GET /velmoranes/get_fichas/FT")
            return FakeReply::json(200,
                                   R"([{"nombre":"FT-1.pdf","preview":"p1"},)"
                                   R"({"nombre":"FT-2.pdf","preview":"p2"}])");
        if (r.method == "GET" && r.target.startsWith("/velmoranes/get_ficha/"))
            return FakeReply::bytes("%PDF", "application/pdf");
        if (key == "GET /users/get_all_users_portal")
            return FakeReply::json(200, "[" + users.join(',') + "]");
        // Only user 2 has a detail route, since the edit-page tests open the second row.
        if (key == "GET /users/get_user_portal/2")
            return FakeReply::json(200, users.value(1));
        if (r.method == "DELETE" && r.target.startsWith("/users/delete_portal/"))
            return FakeReply::json(200, R"({"detail":"Usuario eliminado"})");
        // The flyer list is answered with or without its paging query; both forms get the same two
        // flyers.
        if (key == "GET /velmoranes/get_flyers?limit=10&offset=0"
            || key == "GET /velmoranes/get_flyers")
            return FakeReply::json(200,
                                   R"([{"nombre":"F1.pdf","preview":"f1.png"},)"
                                   R"({"nombre":"F2.pdf","preview":"f2.png"}])");
        if (key == "GET /velmoranes/get_facturas/AAA010101AA1/todos")
            return FakeReply::json(200,
                                   R"([{"cve_factu":"A","no_fac":"1203",)"
                                   R"("falta_fac":"2024-03-07","total_fac":1234.5,)"
                                   R"("status_fac":"Pagada"}])");
        return FakeReply::json(404, "{}");
    }

    QWidget *window() { return &harness->app(); }
    QWidget *page() { return harness->page(); }
    // Null when the current page is not a ui::Scaffold. Callers that can reach such a page check
    // for null first.
    ui::Scaffold *scaffold() { return qobject_cast<ui::Scaffold *>(page()); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the window, so the app's own focus and shortcut handling decides which
        // widget receives it.
        pressKey(window(), key, modifiers);
        // Pages that left go once the key's event is over, as between two key presses.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void type(const QString &text) { typeText(window(), text); }
    void tab(bool backwards = false)
    {
        // Shift+Tab is sent as Key_Backtab with Shift, the pair Qt itself produces for that
        // keystroke.
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
              backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    bool focusIs(const QString &name)
    {
        // Polls instead of checking once, because focus can move after posted events or a portal
        // reply. Gives up after the 3000 limit.
        return spinUntil([&] { return focusedName() == name; }, 3000);
    }
    bool at(const QString &location)
    {
        // Allows a longer limit than focusIs, because a route change may first wait on a portal
        // reply, such as the login answer or a page loader.
        return spinUntil([&] { return harness->location() == location; }, 5000);
    }
    void signInWithKeys()
    {
        // Assumes the window opens on the login screen with the email field focused. Tab must
        // reach the password field, and Return submits. An ASSERT failure here only returns from
        // this helper, not from the calling test.
        ASSERT_TRUE(focusIs(u"Correo electronico"_s));
        type(u"ana@x.mx"_s);
        tab();
        ASSERT_EQ(focusedName(), u"Contraseña"_s);
        type(u"pw"_s);
        press(Qt::Key_Return);
        ASSERT_TRUE(at(u"/home"_s));
    }
};

// Walks a fixed chain of arrivals, each starting from where the previous one left the router. At
// each arrival it checks the route, the initial focus, the exact Tab order and reading order. For
// pages with a side menu it also checks that Ctrl+M and the Menu key open it on the page's row and
// that Esc restores focus.
TEST_F(KeyboardTest, EveryScreenReachedByNavigationHasItsFocusTabOrderAndMenuKeys)
{
    // One screen to reach: how to get there, where the router must end up, and what focus, Tab
    // stops and menu row it must show.
    struct Arrival
    {
        const char *what;
        std::function<void(KeyboardTest &)> navigate;
        QString location;
        QString focus; // accessible name; "" for the page itself
        QStringList tabOrder; // names of the page's Tab stops, in order
        QString menuRow; // the row focused when the side menu opens; "" for pages without it
    };
    // Shared by the first arrival and by the popped return to home.
    const QStringList homeTabs {u"Administrar usuarios"_s,
                                u"Cerrar sesión"_s,
                                u"Entrar Para Descargar: Fichas Técnicas"_s,
                                u"Entrar Para Descargar: Imágenes de productos"_s,
                                u"Entrar Para Descargar: Flyers"_s,
                                u"Entrar Para Descargar: Facturas"_s};
    // Hands the location straight to the router's go. These pages are then checked for a menu
    // button and no back arrow.
    const auto go = [](const QString &location) {
        return [location](KeyboardTest &t) {
            t.harness->router().go(location);
        };
    };
    // Pushed from the home page, as its tiles do (the edit page from the users list).
    const auto push = [](const QString &location) {
        return [location](KeyboardTest &t) {
            // For every location except the edit page, pops back to the root and flushes deletes,
            // so the page sits directly on home as a tile would push it. /users/2 is pushed on top
            // of the users list reached by the arrival before it.
            if (!location.startsWith(u"/users/"_s)) {
                while (t.harness->router().canPop())
                    t.harness->router().pop();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            t.harness->router().push(location);
        };
    };
    // Order matters: "home again" pops the invoices page pushed just before it. The edit page
    // relies on the users list before it. Signing out comes last because the later checks expect
    // /login.
    const Arrival arrivals[] = {
        {"home after signing in", [](KeyboardTest &) {}, u"/home"_s, u""_s, homeTabs, u"Home"_s},
        {"sheet search, pushed",
         push(u"/download-fichas"_s),
         u"/download-fichas"_s,
         u"Modelo a buscar"_s,
         {u"Atrás"_s, u"Cerrar sesión"_s, u"Buscar"_s, u"Modelo a buscar"_s},
         u""_s},
        {"image search, pushed",
         push(u"/download-images"_s),
         u"/download-images"_s,
         u"Modelo a buscar"_s,
         {u"Atrás"_s, u"Cerrar sesión"_s, u"Modelo a buscar"_s},
         u""_s},
        {"flyer gallery, pushed",
         push(u"/download-flyers"_s),
         u"/download-flyers"_s,
         u""_s,
         {u"Atrás"_s, u"Cerrar sesión"_s, u"Flyers"_s, u"Descargar F1.pdf"_s,
          u"Descargar F2.pdf"_s},
         u""_s},
        {"invoices, pushed",
         push(u"/facturas"_s),
         u"/facturas"_s,
         u""_s,
         {u"Atrás"_s, u"Cerrar sesión"_s, u"Mes"_s, u"Facturas"_s},
         u""_s},
        {"home again, popped", [](KeyboardTest &t) { t.harness->router().pop(); }, u"/home"_s,
         u""_s, homeTabs, u"Home"_s},
        {"sheet uploads",
         go(u"/carga"_s),
         u"/carga"_s,
         u""_s,
         {u"Abrir menú"_s, u"Cerrar sesión"_s, u"Subir Archivos"_s},
         u"Carga Fichas"_s},
        {"image uploads",
         go(u"/carga-img"_s),
         u"/carga-img"_s,
         u""_s,
         {u"Abrir menú"_s, u"Cerrar sesión"_s, u"Subir Archivos"_s},
         u"Carga Imagenes"_s},
        {"flyer administration",
         go(u"/carga-fly"_s),
         u"/carga-fly"_s,
         u""_s,
         {u"Abrir menú"_s, u"Subir Flyers"_s, u"Flyers"_s},
         u"Carga Flyers"_s},
        {"users list",
         go(u"/users"_s),
         u"/users"_s,
         u""_s,
         {u"Abrir menú"_s, u"Usuarios"_s},
         u"Usuarios"_s},
        {"update user after its loader",
         push(u"/users/2"_s),
         u"/users/2"_s,
         u"Password:"_s,
         {u"Atrás"_s, u"Password:"_s, u"Nombre:"_s, u"Perfil de usuario:"_s, u"Guardar"_s},
         u""_s},
        {"create user",
         go(u"/create-user"_s),
         u"/create-user"_s,
         u"Email:"_s,
         {u"Abrir menú"_s, u"Email:"_s, u"Password:"_s, u"Nombre:"_s, u"RFC:"_s,
          u"Perfil de Usuario:"_s, u"Guardar"_s},
         u"Agregar Usuario"_s},
        {"page not found", go(u"/no-existe"_s), u"/no-existe"_s, u""_s, {u"Ir al inicio"_s}, u""_s},
        {"login after signing out",
         [](KeyboardTest &t) {
             // Goes home first so that "Cerrar sesión" can be reached with Tab; Return on it signs
             // out.
             t.harness->router().go(u"/home"_s);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             ASSERT_TRUE(tabTo(t.window(), u"Cerrar sesión"_s));
             t.press(Qt::Key_Return);
         },
         u"/login"_s,
         u"Correo electronico"_s,
         {u"Correo electronico"_s, u"Contraseña"_s, u"Entrar"_s},
         u""_s},
    };

    // Signing in is the first arrival's navigation, which is why that arrival's own step does
    // nothing.
    signInWithKeys();
    for (const Arrival &a : arrivals) {
        SCOPED_TRACE(a.what);
        a.navigate(*this);
        // Removes the departed page's widgets before focus and Tab order are read, so they cannot
        // appear in the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(at(a.location)) << harness->location().toStdString();
        // An empty focus name means the page widget itself must hold the focus, not any of its
        // controls.
        if (a.focus.isEmpty())
            EXPECT_TRUE(spinUntil([&] { return focused() == page(); }, 3000))
                << focusedName().toStdString();
        else
            EXPECT_TRUE(focusIs(a.focus)) << focusedName().toStdString();
        // Lists that arrive from the portal add their stops a moment later.
        spinUntil([&] { return tabOrder(page()) == a.tabOrder; }, 3000);
        // The wait above ignores its result; this check reports the mismatch with both lists.
        EXPECT_EQ(tabOrder(page()), a.tabOrder);
        // On a fault the message names the two stops that break reading order.
        EXPECT_EQ(readingOrderFault(ui::tabStops(page())), QString());

        auto *frame = scaffold();
        // A drawer must exist exactly when a menu row is given. frame is null on pages that are
        // not scaffolds, and those must have no menu row.
        EXPECT_EQ(frame && frame->drawer(), !a.menuRow.isEmpty());
        if (a.menuRow.isEmpty())
            continue;
        // Right after arriving, with no click: both keys open the menu on the current page's row,
        // and Esc gives the focus back.
        for (const auto &[key, modifiers] :
             {std::pair {Qt::Key_M, Qt::KeyboardModifiers(Qt::ControlModifier)},
              std::pair {Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
            // Kept so the check after Esc requires the very same widget to get the focus back.
            QWidget *before = focused();
            press(key, modifiers);
            // The checks that follow need the drawer open, so this stops the loop; the key is
            // printed to show which of the two failed.
            ASSERT_TRUE(frame->isDrawerOpen()) << key;
            EXPECT_EQ(focusedName(), a.menuRow);
            press(Qt::Key_Escape);
            EXPECT_FALSE(frame->isDrawerOpen());
            EXPECT_EQ(focused(), before);
        }
    }
}

// With the menu open from home, arrow keys, Tab and Shift+Tab cycle through its rows and wrap at
// both ends without leaving the menu. Right does nothing, and Return on the current page's row
// keeps the menu open and stays at /home.
TEST_F(KeyboardTest, MenuKeysStayInTheMenuAndEnterOrSpaceOpenARow)
{
    signInWithKeys();
    press(Qt::Key_M, Qt::ControlModifier);
    auto *home = scaffold();
    ASSERT_TRUE(home->isDrawerOpen());
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString focus;
    };
    // Home is the first row and "Agregar Usuario" the last, so Up from Home wraps to it and Down
    // from it wraps back to Home.
    const Step steps[] = {
        {Qt::Key_Down, {}, u"Carga Fichas"_s},
        {Qt::Key_Up, {}, u"Home"_s},
        {Qt::Key_Up, {}, u"Agregar Usuario"_s}, // round from the top
        {Qt::Key_Down, {}, u"Home"_s}, // and from the bottom
        {Qt::Key_Tab, {}, u"Carga Fichas"_s},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"Home"_s},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"Agregar Usuario"_s}, // never to the page below
        {Qt::Key_Tab, {}, u"Home"_s},
        {Qt::Key_Right, {}, u"Home"_s},
        {Qt::Key_Return, {}, u"Home"_s}, // the page shown: nothing changes, the menu stays
    };
    for (const Step &step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(focusedName(), step.focus) << step.key;
        EXPECT_TRUE(home->isDrawerOpen()) << step.key;
    }
    EXPECT_EQ(harness->location(), u"/home"_s);

    // Space on a row goes there; the new page has the focus and its own menu opens on its row.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    // The steps above end on Home, so four Downs land on Usuarios; one more Down reaches "Agregar
    // Usuario", as the Enter step below relies on.
    ASSERT_EQ(focusedName(), u"Usuarios"_s);
    press(Qt::Key_Space);
    ASSERT_TRUE(at(u"/users"_s));
    // Going there from the menu replaces the route, so there is nothing to pop back to.
    EXPECT_FALSE(harness->router().canPop());
    EXPECT_EQ(focused(), page());
    // The new page's menu opens on its own row (Usuarios), not on the row the previous page
    // started from.
    press(Qt::Key_Menu);
    EXPECT_EQ(focusedName(), u"Usuarios"_s);
    press(Qt::Key_Down);
    press(Qt::Key_Enter); // "Agregar Usuario", with the keypad's Enter
    ASSERT_TRUE(at(u"/create-user"_s));
    EXPECT_EQ(focusedName(), u"Email:"_s);
}

// The home page has no menu button. The users page's menu button carries the same accessible name
// and tooltip. Opening it by click, Return or Space, and closing it by Esc or a scrim click,
// always returns the focus to the button.
TEST_F(KeyboardTest, TheMenuButtonOfAStaffPageOpensTheMenuAndGetsTheFocusBack)
{
    signInWithKeys();
    EXPECT_EQ(scaffold()->appBar()->menuButton(), nullptr) << "the home page keeps its logo";
    harness->router().go(u"/users"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *users = scaffold();
    ui::IconButton *menu = users->appBar()->menuButton();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->accessibleName(), u"Abrir menú"_s);
    EXPECT_EQ(menu->toolTip(), u"Abrir menú"_s);

    click(menu);
    ASSERT_TRUE(users->isDrawerOpen());
    EXPECT_EQ(focusedName(), u"Usuarios"_s);
    press(Qt::Key_Escape);
    EXPECT_FALSE(users->isDrawerOpen());
    EXPECT_EQ(focused(), menu);

    // The same with keys: the button is the page's first Tab stop.
    menu->clearFocus();
    // Moving the focus to the page itself makes the next Tab land on the page's first stop.
    page()->setFocus();
    tab();
    ASSERT_EQ(focused(), menu);
    press(Qt::Key_Return);
    ASSERT_TRUE(users->isDrawerOpen());
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), menu);

    // A click on the scrim closes it too, and the focus still goes back.
    press(Qt::Key_Space);
    ASSERT_TRUE(users->isDrawerOpen());
    // The point is 10 pixels in from the right edge, computed from the scaffold's width, at y 300,
    // where the menu panel does not cover the scrim.
    QTest::mouseClick(users->drawer(), Qt::LeftButton, {}, QPoint(users->width() - 10, 300));
    EXPECT_FALSE(users->isDrawerOpen());
    EXPECT_EQ(focused(), menu);
}

// With the user role: a home tile opens the sheet search with its field focused, and Return
// searches. Return and Space on result rows save files into the fake dialogs' folder. Atrás
// returns focus to the tile that opened the search.
TEST_F(KeyboardTest, SignInSearchAndDownloadWithKeysOnly)
{
    // Set before signing in, since answer reads the role when the login request arrives.
    role = u"user"_s;
    signInWithKeys();
    EXPECT_EQ(focused(), page());
    ASSERT_TRUE(tabTo(window(), u"Entrar Para Descargar: Fichas Técnicas"_s));
    press(Qt::Key_Return);
    ASSERT_TRUE(at(u"/download-fichas"_s));
    ASSERT_TRUE(focusIs(u"Modelo a buscar"_s));
    type(u"FT"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return hasVisibleText(page(), u"FT-2.pdf"_s); }));

    ASSERT_TRUE(tabTo(window(), u"Descargar FT-2.pdf"_s));
    // Recorded before the first download. The later check requires more than shown + 1, that is,
    // at least two new snack bars, one per saved file.
    const int shown = harness->app().snackBars()->shownCount();
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return harness->snackBarMessage() == u"Archivo Guardado"_s; }));
    // The file lands in the temporary folder because the fake dialogs fall back to it.
    EXPECT_TRUE(QFile::exists(folder.filePath(u"FT-2.pdf"_s)));
    EXPECT_EQ(focusedName(), u"Descargar FT-2.pdf"_s) << "the snack bar never takes the focus";

    // Space works as well, on the row above.
    tab(true);
    ASSERT_EQ(focusedName(), u"Descargar FT-1.pdf"_s);
    press(Qt::Key_Space);
    EXPECT_TRUE(spinUntil([&] { return QFile::exists(folder.filePath(u"FT-1.pdf"_s)); }));
    EXPECT_GT(harness->app().snackBars()->shownCount(), shown + 1);

    // Back to the tile that opened the search.
    ASSERT_TRUE(tabTo(window(), u"Atrás"_s, true));
    press(Qt::Key_Space);
    ASSERT_TRUE(at(u"/home"_s));
    EXPECT_EQ(focusedName(), u"Entrar Para Descargar: Fichas Técnicas"_s);
}

// On the users list, every action cell is a Tab stop. The delete confirmation keeps Tab between
// its two buttons and ignores Esc. Cancelar sends no DELETE, while Eliminar sends one for the
// row's id. Focus returns to the table after the dialog and after coming back from the edit page.
TEST_F(KeyboardTest, TableActionsAndTheConfirmationDialogWithKeys)
{
    signInWithKeys();
    harness->router().go(u"/users"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *table = page()->findChild<ui::DataTable *>();
    ASSERT_NE(table, nullptr);
    // The rows come from the portal a moment after arrival, so the test waits for both before
    // tabbing.
    ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() == 2; }));

    // Every action cell is a Tab stop, in reading order, then Tab leaves the table.
    QStringList order;
    // Six Tabs from the page: the menu button, four action cells for the two rows, then a wrap
    // back to the menu button. The wrap shows that Tab leaves the table after its last cell.
    for (int i = 0; i < 6; ++i) {
        tab();
        order.append(focusedName());
    }
    EXPECT_EQ(order,
              (QStringList {u"Abrir menú"_s, u"Editar a ana@x.mx"_s, u"Eliminar a ana@x.mx"_s,
                            u"Editar a beto@x.mx"_s, u"Eliminar a beto@x.mx"_s, u"Abrir menú"_s}));
    // From the menu button, Shift+Tab wraps back into the table at its last cell.
    tab(true);
    EXPECT_EQ(focusedName(), u"Eliminar a beto@x.mx"_s) << "Shift+Tab comes in at the last one";

    // The dialog takes the focus and keeps Tab inside; "Cancelar" gives it back unchanged.
    press(Qt::Key_Space);
    auto *dialog = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<ui::ModalDialog *>(dialog), nullptr);
    EXPECT_EQ(focusedName(), u"Cancelar"_s);
    tab();
    EXPECT_EQ(focusedName(), u"Eliminar"_s);
    tab();
    EXPECT_EQ(focusedName(), u"Cancelar"_s);
    // Esc is sent to show that it does not close the dialog.
    press(Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "only its buttons close it";
    // The focus is on Cancelar after the Tab cycle, so Return cancels.
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    // The offscreen platform does not hand the activation back when a dialog closes, as a
    // desktop does; the focus must be waiting in the window.
    EXPECT_EQ(window()->focusWidget(), table);
    activate(window());
    // focused() is the table while focusedName reports the action cell, so the current cell is
    // kept inside the table across the dialog.
    EXPECT_EQ(focusedName(), u"Eliminar a beto@x.mx"_s);
    // Cancelling must leave the portal without any DELETE request.
    EXPECT_TRUE(std::none_of(portal.requests().cbegin(), portal.requests().cend(),
                             [](const RawRequest &r) { return r.method == "DELETE"; }));

    // "Eliminar" deletes; the focus is back on the table.
    press(Qt::Key_Return);
    dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    tab();
    ASSERT_EQ(focusedName(), u"Eliminar"_s);
    press(Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    activate(window());
    // The second row's id is 2, so the delete must target /users/delete_portal/2.
    EXPECT_TRUE(spinUntil([&] {
        return std::any_of(portal.requests().cbegin(), portal.requests().cend(),
                           [](const RawRequest &r) {
                               return r.method == "DELETE" && r.target == "/users/delete_portal/2";
                           });
    }));
    EXPECT_EQ(focused(), table);

    // Enter on "Editar" opens the edit page; its back arrow returns to the table.
    ASSERT_TRUE(tabTo(window(), u"Editar a beto@x.mx"_s));
    press(Qt::Key_Return);
    ASSERT_TRUE(at(u"/users/2"_s));
    ASSERT_TRUE(focusIs(u"Password:"_s));
    // Per the Tab order checked for the edit page, the back arrow is the stop just before
    // Password:, so one Shift+Tab reaches it.
    tab(true);
    ASSERT_EQ(focusedName(), u"Atrás"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(at(u"/users"_s));
    EXPECT_EQ(focused(), table);
}

} // namespace
