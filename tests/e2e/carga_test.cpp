/*
 * End-to-end tests for the signed-in upload screens reached from the side menu. Two archive
 * screens post a chosen ZIP to their own endpoints, and a flyer screen lists, deletes and uploads
 * flyers. Each test signs in, navigates with goThroughTheMenu, answers the file dialog through the
 * fake dialogs' answers, scripts the fake portal's replies, and then waits with spinUntil.
 * Snack-bar checks compare shownCount against one more than before the action, so a repeated
 * identical message still counts as new. The flyer fixture swaps in a portal handler over a
 * mutable flyer list, so deletes and uploads change what the next list request returns.
 */
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/signed_in.h"
#include "support/ui/signed_in_screens.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/data_table.h"
#include "ui/progress_indicator.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Each archive screen must show these lines verbatim; each one is looked up separately among the
// page's visible texts.
const QStringList instructions {
    u"Por favor, asegurate de que los archivos a cargar sean exclusivamente en formato PDF. Para "
    u"proceder con la carga, sigue los siguientes pasos:"_s,
    u"1. Reune todos los archivos PDF que deseas subir."_s,
    u"2. Comprime estos archivos en una carpeta ZIP."_s,
    u"3. Asegurate de que el archivo ZIP contenga únicamente documentos en formato PDF."_s,
    u"4. Sube el archivo ZIP utilizando el boton de carga"_s,
    u"Nota: No se aceptarán otros formatos de archivo ni archivos fuera de la carpeta ZIP."_s,
    u"Nota: Cuando desee actualizar los archivos de un modelo, asegúrese de que el nuevo archivo "
    u"cargado tenga el mismo nombre que el archivo original. Esto es crucial para que el sistema "
    u"reconozca la actualización y no cree un nuevo archivo separado"_s,
};

// Shared fixture for the archive screens and the flyer fixture below; folder, portal, dialogs and
// harness come from SignedInScreens.
class CargaScreensTest : public SignedInScreens
{
protected:
    // Every test here signs in as the internal user, the role whose menu lists the upload rows.
    void start() { signIn(u"interno"_s); }
    // Null when the current page is not a Scaffold; goThroughTheMenu asserts on that before using
    // it.
    ui::Scaffold *scaffold() { return qobject_cast<ui::Scaffold *>(harness->page()); }
    // Opens the side menu with the keyboard and clicks one of its rows.
    void goThroughTheMenu(const QString &row)
    {
        ASSERT_NE(scaffold(), nullptr);
        // Key events reach the body only when the window is active and the body has focus, so both
        // are set before Ctrl+M opens the drawer.
        QApplication::setActiveWindow(&harness->app());
        scaffold()->body()->setFocus();
        QTest::keyClick(scaffold()->body(), Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(scaffold()->isDrawerOpen());
        // The row is found by its button text; a missing row fails with the row name in the
        // message.
        QAbstractButton *entry = button(row);
        ASSERT_NE(entry, nullptr) << row.toStdString();
        click(entry);
        // What the running event loop does right after the click: the left page goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes bytes to one fixed name in the test folder and returns its path; every call
    // overwrites the same file. The default is a four-byte header only, with no real content.
    QString archive(const QByteArray &bytes = "PK\x03\x04")
    {
        const QString path = folder.filePath(u"fichas-2024.zip"_s);
        QFile f(path);
        // EXPECT rather than ASSERT, because this function returns a value; a failed open is
        // reported and the path is still returned.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    int shownCount() { return harness->app().snackBars()->shownCount(); }
    // Waits up to 5000 ms for both the count and the text. count is the expected total after the
    // action, so an earlier identical message does not satisfy it.
    bool snackBarShows(const QString &text, int count)
    {
        return spinUntil(
            [&] { return shownCount() == count && harness->snackBarMessage() == text; }, 5000);
    }
    // Counts POSTs whose target equals target exactly; each matching request adds its bool as 1.
    int posts(const QByteArray &target)
    {
        int n = 0;
        for (const auto &r : portal.requests())
            n += r.method == "POST" && r.target == target;
        return n;
    }
};

TEST_F(CargaScreensTest, EachArchiveScreenSendsToItsOwnEndpointAndShowsEveryOutcome)
{
    // row is the menu label, route the expected location and title the app bar text. endpoint must
    // receive the uploads, and otherEndpoint, the sibling screen's endpoint, must receive none.
    struct Case
    {
        QString row;
        QString route;
        QString title;
        QByteArray endpoint;
        QByteArray otherEndpoint;
    };
    const Case cases[] = {
        {u"Carga Fichas"_s, u"/carga"_s, u"Carga de fichas tecnicas"_s, "/velmoranes/upload-zip",
         "/velmoranes/upload-images-zip"},
        {u"Carga Imagenes"_s, u"/carga-img"_s, u"Carga de Imagenes"_s,
         "/velmoranes/upload-images-zip", "/velmoranes/upload-zip"},
    };
    start();
    // One archive file serves every case and every upload.
    const QString path = archive();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        goThroughTheMenu(c.row);
        ASSERT_EQ(harness->location(), c.route);
        EXPECT_EQ(scaffold()->appBar()->title(), c.title);
        // The archive screens' app bar carries a sign-out action; the flyer screen's bar does not.
        EXPECT_NE(button(u"Cerrar sesión"_s), nullptr);
        const QStringList texts = visibleTexts(harness->page());
        for (const auto &line : instructions)
            EXPECT_TRUE(texts.contains(line)) << line.toStdString();
        QAbstractButton *upload = button(u"Subir Archivos"_s);
        ASSERT_NE(upload, nullptr);

        // Closing the dialog sends nothing.
        const int before = portal.requestCount();
        // A nullopt answer stands for a closed dialog: the screen reports that no file was loaded
        // and sends no request.
        dialogs->answers = {std::nullopt};
        // Expected total after the click: one more message than before.
        int count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"No se cargo ningun archivo"_s, count));
        EXPECT_EQ(portal.requestCount(), before);

        // Two accepted uploads: the same message twice, each one shown.
        portal.on("POST", c.endpoint, FakeReply::json(200, "{}"));
        // Two rounds: i is both the round and the number of POSTs expected so far, and the raised
        // count shows the same message appearing again.
        for (int i = 1; i <= 2; ++i) {
            dialogs->answers = {path};
            count = shownCount() + 1;
            click(upload);
            EXPECT_TRUE(snackBarShows(u"Archivos Cargados"_s, count)) << i;
            EXPECT_EQ(posts(c.endpoint), i);
        }
        EXPECT_EQ(posts(c.otherEndpoint), 0);
        // The upload carries the signed-in session's bearer token in its authorization header.
        EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok-1");

        // A 500 reply shows the status in the message, and the button is usable again afterwards.
        portal.on("POST", c.endpoint, FakeReply::json(500, "{}"));
        dialogs->answers = {path};
        count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"Error al subir archivos: el servidor respondió 500"_s, count));
        EXPECT_TRUE(upload->isEnabled());

        // A 201 reply is reported with the same message as a closed dialog, not as a success.
        portal.on("POST", c.endpoint, FakeReply::json(201, "{}"));
        dialogs->answers = {path};
        count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"No se cargo ningun archivo"_s, count));
        // Cleared so that the next case's posts counts start from zero.
        portal.clearRequests();
    }
}

TEST_F(CargaScreensTest, LeavingWhileAnUploadRunsIsSafeAndShowsNothing)
{
    start();
    goThroughTheMenu(u"Carga Fichas"_s);
    // The reply is held for 400 ms, so the upload is still running when the page is left.
    FakeReply slow = FakeReply::json(200, "{}");
    slow.delayMs = 400;
    portal.on("POST", "/velmoranes/upload-zip", slow);
    dialogs->answers = {archive()};
    click(button(u"Subir Archivos"_s));
    // The page is left only once the POST has reached the portal, so a request is truly in flight.
    ASSERT_TRUE(spinUntil([&] { return posts("/velmoranes/upload-zip") == 1; }));
    const int count = shownCount();
    goThroughTheMenu(u"Home"_s);
    ASSERT_EQ(harness->location(), u"/home"_s);
    // 700 ms covers the 400 ms delay, so the reply arrives while home is shown.
    spinFor(700);
    EXPECT_EQ(shownCount(), count) << "the outcome of a left page is shown nowhere";

    // Back on the page: a new holder, nothing to show.
    goThroughTheMenu(u"Carga Fichas"_s);
    // The fresh page starts with no pending outcome, so nothing is shown after a short wait
    // either.
    spinFor(100);
    EXPECT_EQ(shownCount(), count);
}

TEST_F(CargaScreensTest, TheSignOutButtonSignsOut)
{
    start();
    goThroughTheMenu(u"Carga Imagenes"_s);
    // The sign-out button leads to the login route, here on the images screen.
    click(button(u"Cerrar sesión"_s));
    EXPECT_TRUE(spinUntil([&] { return harness->location() == u"/login"_s; }));
}

// The flyer page over a fake portal that keeps a list of flyers.
class FlyerScreenTest : public CargaScreensTest
{
protected:
    // The second name holds a space and a slash, which the delete request must percent-encode.
    QList<QByteArray> flyers {"FLY-01.pdf", "Promo mayo/junio.pdf"};
    // Replies the tests change between steps; a 200 status is what makes a delete or an upload
    // change flyers.
    FakeReply deleteReply = FakeReply::json(200, "{}");
    FakeReply uploadReply = FakeReply::json(200, "{}");
    // When true, the list request answers 500 and leaves flyers unchanged.
    bool listFails = false;
    // Names appended to flyers by each accepted upload.
    QList<QByteArray> uploadAdds {"Nuevo.pdf"};

    void open()
    {
        // Answers login, the flyer list, any DELETE and the flyer upload from the fixture's
        // fields; anything else gets 404. It is set before start so that sign-in also goes through
        // it.
        portal.setHandler([this](const RawRequest &r) {
            if (r.method == "POST" && r.target == "/login/velmoranes")
                return FakeReply::json(200, loginAnswer(u"interno"_s, u"ACME"_s));
            if (r.method == "GET" && r.target == "/velmoranes/get_flyers") {
                if (listFails)
                    return FakeReply::json(500, "{}");
                // Builds the JSON array by hand. Once the opening bracket and one item are in,
                // body.size() is over 1, so a comma precedes every later item.
                QByteArray body = "[";
                for (const auto &n : flyers)
                    body += QByteArray(body.size() > 1 ? "," : "") + R"({"nombre":")" + n
                        + R"(","preview":"p.png"})";
                return FakeReply::json(200, body + "]");
            }
            if (r.method == "DELETE") {
                if (deleteReply.status == 200)
                    flyers.removeAll(QByteArray::fromPercentEncoding(
                        r.target.mid(QByteArray("/velmoranes/delete/").size())));
                return deleteReply;
            }
            if (r.method == "POST" && r.target == "/velmoranes/upload-flyers-zip") {
                if (uploadReply.status == 200)
                    flyers += uploadAdds;
                return uploadReply;
            }
            return FakeReply::json(404, "{}");
        });
        start();
        goThroughTheMenu(u"Carga Flyers"_s);
        // The flyer page lives at /carga-fly and must hold a DataTable before any test step.
        ASSERT_EQ(harness->location(), u"/carga-fly"_s);
        ASSERT_NE(table(), nullptr);
    }
    ui::DataTable *table() { return harness->page()->findChild<ui::DataTable *>(); }
    int rows() { return table()->model()->rowCount(); }
    // Column 0 holds the flyer name as display text.
    QString nameAt(int row) { return table()->model()->index(row, 0).data().toString(); }
    // Counts requests with the given method under the portal prefix, so login posts made elsewhere
    // are not counted.
    int requests(const QByteArray &method)
    {
        int n = 0;
        for (const auto &r : portal.requests())
            n += r.method == method && r.target.startsWith("/velmoranes/");
        return n;
    }
    // First visible dialog among the page's children; null when none is open, which is how the
    // tests see a dialog close.
    QDialog *dialog()
    {
        for (auto *d : harness->page()->findChildren<QDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Clicks the centre of the action area that the table reports for column 1 of that row, where
    // the delete control sits.
    void pressDelete(int row)
    {
        const QModelIndex index = table()->model()->index(row, 1);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->actionRect(index).center());
    }
    // The spinner that replaces the upload button while an upload runs.
    ui::CircularProgressIndicator *progress()
    {
        return harness->page()->findChild<ui::CircularProgressIndicator *>();
    }
};

TEST_F(FlyerScreenTest, OpensWithTwoListLoadsAndDeletesOnlyAfterConfirmation)
{
    open();
    EXPECT_EQ(scaffold()->appBar()->title(), u"Carga de flyers"_s);
    EXPECT_EQ(button(u"Cerrar sesión"_s), nullptr) << "this bar has no actions";
    // Opening the page leads to two GETs of the list, and the table holds both flyers.
    ASSERT_TRUE(spinUntil([&] { return requests("GET") == 2 && rows() == 2; }));
    EXPECT_EQ(table()->model()->headerData(0, Qt::Horizontal).toString(), u"Nombre"_s);
    EXPECT_EQ(table()->model()->headerData(1, Qt::Horizontal).toString(), u"Eliminar"_s);
    EXPECT_EQ(nameAt(0), u"FLY-01.pdf"_s);
    EXPECT_EQ(nameAt(1), u"Promo mayo/junio.pdf"_s);
    EXPECT_EQ(table()->model()->index(1, 1).data(Qt::AccessibleTextRole).toString(),
              u"Eliminar Promo mayo/junio.pdf"_s);

    // "Cancelar" closes the dialog and sends nothing.
    pressDelete(0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(hasVisibleText(dialog(), u"Confirmar Eliminacion"_s));
    EXPECT_TRUE(hasVisibleText(dialog(), u"¿Estas seguro de eliminar el flyer?"_s));
    click(findButton(dialog(), u"Cancelar"_s));
    EXPECT_EQ(dialog(), nullptr);
    spinFor(50);
    EXPECT_EQ(requests("DELETE"), 0);

    // "Eliminar" closes the dialog before the server answers; the table follows the reload.
    deleteReply.delayMs = 300;
    pressDelete(1);
    ASSERT_NE(dialog(), nullptr);
    int count = shownCount() + 1;
    click(findButton(dialog(), u"Eliminar"_s));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rows(), 2);
    ASSERT_TRUE(spinUntil([&] { return rows() == 1; }));
    // The last request is a GET, so the row went away through a reload of the list rather than a
    // local removal.
    EXPECT_EQ(portal.requests().last().method, "GET");
    EXPECT_TRUE(snackBarShows(u"Flyer Eliminado"_s, count));
    // Space becomes %20 and the slash %2F in the sent path.
    bool sentEncoded = false;
    for (const auto &r : portal.requests())
        sentEncoded |= r.target == "/velmoranes/delete/Promo%20mayo%2Fjunio.pdf";
    EXPECT_TRUE(sentEncoded);

    // The last one: the table keeps its header only.
    deleteReply.delayMs = 0;
    pressDelete(0);
    count = shownCount() + 1;
    click(findButton(dialog(), u"Eliminar"_s));
    ASSERT_TRUE(spinUntil([&] { return rows() == 0; }));
    EXPECT_TRUE(snackBarShows(u"Flyer Eliminado"_s, count));
    // An empty table still shows its header.
    EXPECT_FALSE(table()->horizontalHeader()->isHidden());
}

TEST_F(FlyerScreenTest, FailedDeletionsKeepTheTableAndSayWhy)
{
    // 2 + 40 = 42 rows, enough for the table to scroll.
    for (int i = 0; i < 40; ++i)
        flyers.append("Flyer-" + QByteArray::number(i) + ".pdf");
    open();
    ASSERT_TRUE(spinUntil([&] { return rows() == 42; }));
    EXPECT_TRUE(spinUntil([&] { return table()->verticalScrollBar()->maximum() > 0; }))
        << "a long list scrolls";

    struct Case
    {
        FakeReply reply;
        QString message;
    };
    // A 401 with a detail shows that detail, a 401 without one shows a fixed text, and a 404 shows
    // the generic error. A reply dropped after its headers shows the network message.
    const Case cases[] = {
        {FakeReply::json(401, R"({"detail":"Sesion vencida"})"), u"Sesion vencida"_s},
        {FakeReply::json(401, "{}"), u"No estas autenticado reincia sesion"_s},
        {FakeReply::json(404, "{}"), u"Error no controlado contacta al administrador"_s},
        {FakeReply::dropAfterHeaders(200), u"Revisa tu conexion a la red"_s},
    };
    for (const auto &c : cases) {
        deleteReply = c.reply;
        pressDelete(0);
        const int count = shownCount() + 1;
        click(findButton(dialog(), u"Eliminar"_s));
        EXPECT_TRUE(snackBarShows(c.message, count)) << c.message.toStdString();
        // Every failure leaves all 42 rows in place, still in their first order.
        EXPECT_EQ(rows(), 42);
        EXPECT_EQ(nameAt(0), u"FLY-01.pdf"_s);
    }
}

TEST_F(FlyerScreenTest, UploadShowsProgressInsteadOfTheButtonThenReloads)
{
    open();
    ASSERT_TRUE(spinUntil([&] { return rows() == 2; }));
    QAbstractButton *upload = button(u"Subir Flyers"_s);
    ASSERT_NE(upload, nullptr);
    EXPECT_FALSE(progress()->isVisible());

    // A 300 ms delay keeps the upload running long enough for the spinner to be seen.
    uploadReply.delayMs = 300;
    dialogs->answers = {archive()};
    int count = shownCount() + 1;
    click(upload);
    EXPECT_TRUE(spinUntil([&] { return progress()->isVisible() && !upload->isVisible(); }));
    // While the upload runs, the table still shows the two rows it had.
    EXPECT_EQ(rows(), 2);
    ASSERT_TRUE(spinUntil([&] { return upload->isVisible() && !progress()->isVisible(); }));
    EXPECT_TRUE(upload->hasFocus()) << "the focus comes back to the button, not into the table";
    // The accepted upload added Nuevo.pdf to flyers, so the reload gives 2 + 1 = 3 rows, with the
    // new one last.
    EXPECT_EQ(rows(), 3) << "reloaded after the upload";
    EXPECT_EQ(nameAt(2), u"Nuevo.pdf"_s);
    EXPECT_TRUE(snackBarShows(u"Archivos Cargados"_s, count));
    spinFor(100);
    // Within 100 ms no second message is shown, so the reload does not add one.
    EXPECT_EQ(shownCount(), count) << "the reload does not repeat the message";

    // Closing the dialog: the button comes back, the table stays, nothing is sent.
    const int posts = requests("POST");
    dialogs->answers = {std::nullopt};
    count = shownCount() + 1;
    click(upload);
    EXPECT_TRUE(snackBarShows(u"No se cargo ningun archivo"_s, count));
    EXPECT_TRUE(upload->isVisible());
    EXPECT_EQ(requests("POST"), posts);
    EXPECT_EQ(rows(), 3);

    // Accepted, but the reload fails: the table keeps what it showed.
    uploadReply.delayMs = 0;
    // The upload succeeds but the list request then fails, so the table keeps its 3 rows.
    listFails = true;
    dialogs->answers = {archive()};
    count = shownCount() + 1;
    click(upload);
    EXPECT_TRUE(snackBarShows(u"Archivos Cargados"_s, count));
    ASSERT_TRUE(spinUntil([&] { return upload->isVisible(); }));
    EXPECT_EQ(rows(), 3);

    // A failed upload adds nothing to flyers, and the table stays at 3.
    uploadReply = FakeReply::json(500, "{}");
    dialogs->answers = {archive()};
    count = shownCount() + 1;
    click(upload);
    EXPECT_TRUE(snackBarShows(u"Error al subir archivos: el servidor respondió 500"_s, count));
    EXPECT_EQ(rows(), 3);
}

TEST_F(FlyerScreenTest, LeavingWhileAnUploadRunsIsSafe)
{
    open();
    // 400 ms keeps the upload pending while the page is left.
    uploadReply.delayMs = 400;
    dialogs->answers = {archive()};
    click(button(u"Subir Flyers"_s));
    ASSERT_TRUE(spinUntil([&] { return requests("POST") == 1; }));
    const int count = shownCount();
    goThroughTheMenu(u"Home"_s);
    ASSERT_EQ(harness->location(), u"/home"_s);
    spinFor(700);
    // The reply comes in while home is shown, and no message appears for it.
    EXPECT_EQ(shownCount(), count);

    goThroughTheMenu(u"Carga Flyers"_s);
    // The upload that finished while away still answered 200, so the list now holds 2 + 1 = 3
    // names.
    EXPECT_TRUE(spinUntil([&] { return rows() == 3; })) << "a new page loads the list again";
    EXPECT_TRUE(button(u"Subir Flyers"_s) != nullptr);
}

} // namespace
