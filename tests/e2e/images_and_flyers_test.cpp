/*
 * End-to-end tests for the product-image search screen and the paged flyer gallery.
 * CatalogueScreens installs one portal handler that answers the login POST itself and passes every
 * other request to the catalogue function. Each fixture sets that function in SetUp before
 * anything is opened. The image fixture serves fixed search results, and tests swap its
 * searchAnswer and downloadAnswer fields between steps. The flyer fixture builds pages from the
 * offset and limit in each request, with switches for delays and failures. Shared helpers go back
 * home and wait until the old page is deleted, filter the portal's request log by target prefix,
 * and wait for the next snack bar.
 */
#include "features/fichas/presentation/providers/flyers_provider.h"
#include "features/fichas/presentation/providers/images_provider.h"
#include "features/shared/widgets/search_bar.h"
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
#include "ui/cached_picture.h"
#include "ui/modal_dialog.h"
#include "ui/network_image.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Encodes a 60x40 solid image as PNG in memory, giving previews real image bytes to decode.
QByteArray pngBytes()
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png;
}

// `count` entries named <prefix>1.. starting at `first`, each with a preview of the same name.
QByteArray entries(const QString &prefix, int first, int count)
{
    // For example, entries("F", 11, 3) yields a compact JSON array of F11, F12 and F13, each with
    // a preview such as "F11.png". A count of 0 yields "[]".
    QJsonArray out;
    for (int i = first; i < first + count; ++i)
        out.append(QJsonObject {{u"nombre"_s, QString(prefix + QString::number(i))},
                                {u"preview"_s, QString(prefix + QString::number(i) + u".png"_s)}});
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

class CatalogueScreens : public SignedInScreens
{
protected:
    // Answers of the catalogue; the login is answered here too.
    std::function<FakeReply(const RawRequest &)> catalogue;

    void start(const QString &tile)
    {
        // The lambda reads the catalogue member at request time, so a test may change or replace
        // it after start. With no catalogue set, every non-login request gets a 404.
        portal.setHandler([this](const RawRequest &r) {
            if (r.method == "POST")
                return FakeReply::json(200, loginAnswer(u"user"_s, u"ACME"_s));
            return catalogue ? catalogue(r) : FakeReply::json(404, "{}");
        });
        signIn(u"user"_s);
        openFromHome(tile);
    }
    void openFromHome(const QString &tile)
    {
        // The log is cleared before opening, so targets() sees only requests made by the screen
        // just opened.
        portal.clearRequests();
        click(button(u"Entrar Para Descargar: "_s + tile));
    }
    void goBack()
    {
        // QPointer turns null once the scaffold is deleted, which lets the check below confirm the
        // old page is gone.
        QPointer<ui::Scaffold> scaffold = qobject_cast<ui::Scaffold *>(harness->page());
        ASSERT_NE(scaffold, nullptr);
        click(scaffold->appBar()->backButton());
        ASSERT_EQ(harness->location(), u"/home"_s);
        // The page goes once the click's event is over, as it would before a user's next click
        // (a test's own event processing does not run deferred deletes).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Later openFromHome calls therefore always build a new screen rather than finding the old
        // one.
        ASSERT_TRUE(scaffold.isNull());
    }
    [[nodiscard]] QList<QByteArray> targets(const QByteArray &prefix) const
    {
        // Matching targets are returned in the order they were requested, duplicates included.
        QList<QByteArray> out;
        for (const RawRequest &r : portal.requests())
            if (r.target.startsWith(prefix))
                out.append(r.target);
        return out;
    }
    bool snackBarShows(const QString &text)
    {
        return spinUntil([&] { return harness->snackBarMessage() == text; }, 5000);
    }
    // Waits for the next snack bar and returns its text.
    QString nextSnackBar(const std::function<void()> &action)
    {
        // The snapshot is taken before the action, so a repeated message still counts as a new
        // snack bar. After ten seconds the helper returns a marker text, which makes a failing
        // EXPECT_EQ print something readable.
        const int shown = harness->app().snackBars()->shownCount();
        action();
        if (!spinUntil([&] { return harness->app().snackBars()->shownCount() > shown; }, 10000))
            return u"(no snack bar)"_s;
        return harness->snackBarMessage();
    }
};

// ---- Image search ------------------------------------------------------------------------------

class ImageScreen : public CatalogueScreens
{
protected:
    void SetUp() override
    {
        // The exact IM check must come before the prefix check, or IM would get searchAnswer.
        // IM-2.png matches neither image branch and gets a 404, so only the first preview loads.
        // The downloads of IM-1 fall to the IM-1 prefix and get downloadAnswer.
        catalogue = [this](const RawRequest &r) {
            if (r.target == "/velmoranes/get_imagenes/IM")
                return FakeReply::json(200, entries(u"IM-"_s, 1, 2));
            if (r.target.startsWith("/velmoranes/get_imagenes/"))
                return searchAnswer;
            if (r.target == "/velmoranes/get_imagen/IM-1.png")
                return FakeReply::bytes(pngBytes(), "image/png");
            if (r.target.startsWith("/velmoranes/get_imagen/IM-1"))
                return downloadAnswer;
            return FakeReply::json(404, "{}");
        };
        // SetUp signs in and opens the screen, so each test starts on /download-images with an
        // empty field.
        start(u"Imágenes de productos"_s);
        ASSERT_EQ(harness->location(), u"/download-images"_s);
    }
    QLineEdit *searchField() { return fieldNamed(u"Modelo a buscar"_s); }
    // Clears the field by select-all and Backspace, as a user's keys would, then types the new
    // text.
    void type(const QString &text)
    {
        QLineEdit *field = searchField();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Submits with Return and returns the text of the snack bar that follows, or the no-snack-bar
    // marker.
    QString search(const QString &text)
    {
        type(text);
        return nextSnackBar([&] { QTest::keyClick(searchField(), Qt::Key_Return); });
    }
    bool showsResults()
    {
        // The IM-2 row is the last one of the fixed IM answer, so its text means the whole list is
        // shown.
        return spinUntil([&] { return hasVisibleText(harness->page(), u"IM-2"_s); }, 5000);
    }

    // Both fields are read by the catalogue function on each request, so assigning them mid-test
    // changes the next answer.
    FakeReply searchAnswer = FakeReply::json(200, "[]");
    FakeReply downloadAnswer = FakeReply::bytes("JPEGDATA", "image/jpeg");
};

TEST_F(ImageScreen, SearchOutcomesReplaceTheResults)
{
    EXPECT_EQ(searchField()->placeholderText(), u"Modelo a buscar: "_s);
    struct Case
    {
        const char *name;
        QString typed;
        FakeReply answer;
        QByteArray expectedTarget; // empty: no request at all
        QString message;
    };
    // An empty field sends nothing. Two blanks are sent as-is, percent-encoded as %20%20. Every
    // failure and every empty answer shows the same no-images message.
    const Case cases[] = {
        {"empty field",
         u""_s,
         FakeReply::json(200, "[]"),
         {},
         u"Por favor ingresa un modelo a buscar"_s},
        {"blanks are sent", u"  "_s, FakeReply::json(200, "[]"), "/velmoranes/get_imagenes/%20%20",
         u"Noy hay imagenes para ese modelo"_s},
        {"nothing found", u"ZZ"_s, FakeReply::json(200, "[]"), "/velmoranes/get_imagenes/ZZ",
         u"Noy hay imagenes para ese modelo"_s},
        {"connection closed", u"ZZ"_s, FakeReply::close(), "/velmoranes/get_imagenes/ZZ",
         u"Noy hay imagenes para ese modelo"_s},
        {"server error", u"ZZ"_s, FakeReply::json(500, "{}"), "/velmoranes/get_imagenes/ZZ",
         u"Noy hay imagenes para ese modelo"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Results on screen first: every failure must clear them.
        type(u"IM"_s);
        QTest::keyClick(searchField(), Qt::Key_Return);
        ASSERT_TRUE(showsResults());
        // The log is cleared after the IM search, so only the case's own search request is
        // counted.
        portal.clearRequests();
        searchAnswer = c.answer;
        EXPECT_EQ(search(c.typed), c.message);
        EXPECT_FALSE(hasVisibleText(harness->page(), u"IM-1"_s));
        // (Qt sends a GET once more by itself when the connection closes before any answer.)
        const auto sent = targets("/velmoranes/get_imagenes/");
        // Several identical targets are accepted because of the automatic resend, but each must be
        // the expected one.
        EXPECT_EQ(sent.isEmpty(), c.expectedTarget.isEmpty());
        for (const QByteArray &target : sent)
            EXPECT_EQ(target, c.expectedTarget);
    }
}

TEST_F(ImageScreen, ResultRowsShowPreviewsFromTheImageAddress)
{
    type(u"IM"_s);
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(showsResults());
    EXPECT_EQ(harness->snackBarMessage(), QString()) << "results show no message";
    const auto images = visibleChildren<ui::NetworkImage>(harness->page());
    ASSERT_EQ(images.size(), 2);
    EXPECT_TRUE(spinUntil([&] {
        return images[0]->status() == ui::NetworkImage::Status::loaded
            && images[1]->status() == ui::NetworkImage::Status::failed;
    }));
    // The loaded preview is shown at a fixed 250x250, regardless of the 60x40 source image.
    EXPECT_EQ(images[0]->size(), QSize(250, 250));
    EXPECT_TRUE(targets("/velmoranes/get_imagen/").contains("/velmoranes/get_imagen/IM-1.png"));
}

TEST_F(ImageScreen, TheSearchIconIsAPictureThatStartsNothing)
{
    // This screen has no button named Buscar. A click near the bar's left edge with text typed
    // must send no search and show no message.
    EXPECT_EQ(button(u"Buscar"_s), nullptr);
    auto *bar = harness->page()->findChild<shared::SearchBar *>();
    ASSERT_NE(bar, nullptr);
    type(u"IM"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(28, bar->height() / 2));
    spinFor(200);
    EXPECT_TRUE(targets("/velmoranes/get_imagenes/").isEmpty());
    EXPECT_EQ(harness->snackBarMessage(), QString());
}

TEST_F(ImageScreen, DownloadsShowTheirOutcomeAndKeepTheList)
{
    type(u"IM"_s);
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(showsResults());
    dialogs->fallback = folder.path();
    // Saving twice into the same folder must succeed both times. The file is named IM-1 without an
    // extension and holds the download body.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(nextSnackBar([&] { click(button(u"Descargar IM-1"_s)); }), u"Archivo Guardado"_s)
            << "download " << i + 1;
    QFile saved(folder.filePath(u"IM-1"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "JPEGDATA");
    // count() here matches exact targets, so both downloads must have requested the same path.
    EXPECT_EQ(targets("/velmoranes/get_imagen/IM-1").count("/velmoranes/get_imagen/IM-1"), 2);

    dialogs->answers = {std::nullopt};
    EXPECT_EQ(nextSnackBar([&] { click(button(u"Descargar IM-1"_s)); }), u"Error al Guardar"_s);
    // Headers followed by a dropped transfer must report a download error, not a save error.
    downloadAnswer = FakeReply::dropAfterHeaders();
    EXPECT_EQ(nextSnackBar([&] { click(button(u"Descargar IM-1"_s)); }),
              u"Error al descargar el archivo"_s);
    EXPECT_TRUE(hasVisibleText(harness->page(), u"IM-2"_s)) << "downloads keep the list";
}

TEST_F(ImageScreen, ASupersededSearchDropsItsLateAnswer)
{
    // The SLOW search answers OLD-1 after 400 ms, while IM answers at once. Once both requests are
    // logged, 700 ms is enough for the late answer to arrive, and it must not replace the IM rows.
    searchAnswer = FakeReply::json(200, entries(u"OLD-"_s, 1, 1));
    searchAnswer.delayMs = 400;
    type(u"SLOW"_s);
    QTest::keyClick(searchField(), Qt::Key_Return);
    type(u"IM"_s);
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(showsResults());
    ASSERT_TRUE(spinUntil([&] { return targets("/velmoranes/get_imagenes/").size() == 2; }));
    spinFor(700);
    EXPECT_FALSE(hasVisibleText(harness->page(), u"OLD-1"_s));
    EXPECT_TRUE(hasVisibleText(harness->page(), u"IM-1"_s));
}

TEST_F(ImageScreen, LeavingAndComingBackStartsAfresh)
{
    type(u"IM"_s);
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(showsResults());
    goBack();
    // Reopening must give a new screen with an empty field, no rows and an empty modelo in the
    // form holder. An empty search must then be answered by that new screen.
    openFromHome(u"Imágenes de productos"_s);
    ASSERT_EQ(harness->location(), u"/download-images"_s);
    EXPECT_EQ(searchField()->text(), QString());
    EXPECT_FALSE(hasVisibleText(harness->page(), u"IM-1"_s));
    EXPECT_EQ(harness->container().read(fichas::busquedaImagenFormProvider)->state().modelo,
              QString());
    EXPECT_EQ(search(u""_s), u"Por favor ingresa un modelo a buscar"_s)
        << "the new holders answer the screen";
}

// ---- Flyer gallery -----------------------------------------------------------------------------

class FlyerGallery : public CatalogueScreens
{
protected:
    // total is the number of flyers the fake serves across all pages; pageDelayMs delays every
    // successful page.
    int total = 25;
    int pageDelayMs = 0;
    FakeReply pageFailure; // used when failPages
    bool failPages = false;
    FakeReply downloadAnswer = FakeReply::bytes("%PDF", "application/pdf");

    void SetUp() override
    {
        // Parses offset and limit from the query and serves entries numbered from offset + 1,
        // clamped to what remains. For example, total 25, offset 20 and limit 10 give F21 to F25,
        // and offset 30 gives an empty array.
        catalogue = [this](const RawRequest &r) {
            if (r.target.startsWith("/velmoranes/get_flyers?")) {
                if (failPages)
                    return pageFailure;
                const QUrlQuery query(QString::fromLatin1(r.target.mid(r.target.indexOf('?') + 1)));
                const int offset = query.queryItemValue(u"offset"_s).toInt();
                const int limit = query.queryItemValue(u"limit"_s).toInt();
                FakeReply page = FakeReply::json(
                    200, entries(u"F"_s, offset + 1, qBound(0, total - offset, limit)));
                page.delayMs = pageDelayMs;
                return page;
            }
            // Only F1's preview has image bytes; F2's preview and the rest get a 404.
            if (r.target == "/velmoranes/get_flyer_preview/F1.png")
                return FakeReply::bytes(pngBytes(), "image/png");
            if (r.target.startsWith("/velmoranes/get_flyer/"))
                return downloadAnswer;
            return FakeReply::json(404, "{}");
        };
    }
    void open() { start(u"Flyers"_s); }
    // The grid is taken to be the page's first scroll area.
    QAbstractScrollArea *grid() { return harness->page()->findChild<QAbstractScrollArea *>(); }
    void scrollToEnd()
    {
        QScrollBar *bar = grid()->verticalScrollBar();
        // Scrolling to the maximum is how the tests ask the gallery for its next page.
        bar->setValue(bar->maximum());
    }
    [[nodiscard]] QList<QByteArray> pages() const { return targets("/velmoranes/get_flyers"); }
    std::shared_ptr<fichas::FlyerNotifier> holder()
    {
        return harness->container().read(fichas::flyersProvider);
    }
    // Returns the first visible ModalDialog under the app, or null when none is shown.
    ui::ModalDialog *progressDialog()
    {
        for (auto *d : harness->app().findChildren<ui::ModalDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
};

TEST_F(FlyerGallery, PagesOfTenUntilAnEmptyOneOneRequestAtATime)
{
    // The 150 ms delay keeps each page loading long enough for the scroll loop to try starting
    // another request meanwhile.
    pageDelayMs = 150;
    open();
    ASSERT_EQ(harness->location(), u"/download-flyers"_s);
    ASSERT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"F1"_s); }));
    EXPECT_EQ(pages(), QList<QByteArray> {"/velmoranes/get_flyers?limit=10&offset=0"});

    // Keep scrolling to the end, also while pages are loading: never two requests at once.
    QDeadlineTimer deadline(8000);
    while (!holder()->state().isLastPage && !deadline.hasExpired()) {
        scrollToEnd();
        const auto s = holder()->state();
        // This counts pages answered so far: offset grows by ten per non-empty page, and the empty
        // last page adds one through isLastPage. With 25 flyers it ends at 30 / 10 + 1 = 4, and at
        // most one more request may be pending.
        const int answered = s.offset / 10 + (s.isLastPage ? 1 : 0);
        ASSERT_LE(pages().size(), answered + 1) << "a page was requested while one was loading";
        spinFor(30);
    }
    ASSERT_TRUE(holder()->state().isLastPage);
    // Repeated scrolling after the last page must request nothing more.
    for (int i = 0; i < 10; ++i) {
        scrollToEnd();
        grid()->verticalScrollBar()->setValue(0);
        scrollToEnd();
        spinFor(20);
    }
    EXPECT_EQ(pages(),
              (QList<QByteArray> {"/velmoranes/get_flyers?limit=10&offset=0",
                                  "/velmoranes/get_flyers?limit=10&offset=10",
                                  "/velmoranes/get_flyers?limit=10&offset=20",
                                  "/velmoranes/get_flyers?limit=10&offset=30"}));
    EXPECT_EQ(holder()->state().flyers.size(), 25);
    // The empty fourth page does not advance the offset past 30.
    EXPECT_EQ(holder()->state().offset, 30);
    EXPECT_TRUE(hasVisibleText(harness->page(), u"F25"_s)) << "the end of the grid is on screen";
}

TEST_F(FlyerGallery, CellsAreSquareInThreeColumnsWithTheirPicture)
{
    // Ten flyers fill cells F1 to F10. F4 sits directly below F1, which places three cells in each
    // row.
    total = 10;
    open();
    ASSERT_TRUE(spinUntil([&] { return button(u"Descargar F6"_s) != nullptr; }));
    QWidget *first = button(u"Descargar F1"_s)->parentWidget();
    QWidget *second = button(u"Descargar F2"_s)->parentWidget();
    QWidget *fourth = button(u"Descargar F4"_s)->parentWidget();
    EXPECT_EQ(first->width(), first->height());
    // The gap is measured from right() + 1, so cells sit 15 px apart across and 20 px apart down.
    EXPECT_EQ(second->x() - first->geometry().right() - 1, 15);
    EXPECT_EQ(fourth->y() - first->geometry().bottom() - 1, 20);
    EXPECT_EQ(fourth->x(), first->x());
    EXPECT_EQ(button(u"Descargar F1"_s)->width(), first->width());

    auto *ok = first->findChild<ui::CachedPicture *>();
    auto *broken = second->findChild<ui::CachedPicture *>();
    EXPECT_TRUE(spinUntil([&] {
        return ok->status() == ui::CachedPicture::Status::loaded
            && broken->status() == ui::CachedPicture::Status::failed;
    }));
    for (const RawRequest &r : portal.requests()) {
        if (r.target.startsWith("/velmoranes/get_flyer_preview/")) {
            // Preview requests must carry no authorization header.
            EXPECT_TRUE(r.header("authorization").isEmpty()) << "previews travel without a token";
        }
    }
}

TEST_F(FlyerGallery, AFailedFirstPageEndsPagingUntilTheScreenIsOpenedAgain)
{
    struct Case
    {
        const char *name;
        FakeReply failure;
    };
    // A closed connection, a 500 and a JSON object instead of a list must all end paging silently
    // with no flyers.
    for (const Case &c : {Case {"connection closed", FakeReply::close()},
                          Case {"server error", FakeReply::json(500, "{}")},
                          Case {"not a list", FakeReply::json(200, R"({"a":1})")}}) {
        SCOPED_TRACE(c.name);
        // A fresh app per case, so each failure hits the first page of a newly opened gallery.
        harness.reset();
        failPages = true;
        pageFailure = c.failure;
        open();
        ASSERT_TRUE(spinUntil([&] { return holder()->state().isLastPage; }));
        EXPECT_TRUE(holder()->state().flyers.isEmpty());
        EXPECT_EQ(button(u"Descargar"_s), nullptr);
        EXPECT_EQ(harness->snackBarMessage(), QString()) << "a failed page shows nothing";
        const auto sent = pages().size();
        // The scroll bar's signal is emitted directly, so the screen sees a scroll whether or not
        // the empty grid can move.
        Q_EMIT grid()->verticalScrollBar()->valueChanged(0);
        spinFor(300);
        EXPECT_EQ(pages().size(), sent) << "no retry";

        // Paging is re-enabled before going back, so the reopened gallery must start again at
        // offset 0.
        failPages = false;
        goBack();
        openFromHome(u"Flyers"_s);
        EXPECT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"F1"_s); }));
        EXPECT_EQ(pages(), QList<QByteArray> {"/velmoranes/get_flyers?limit=10&offset=0"});
    }
}

TEST_F(FlyerGallery, TheProgressDialogResistsEscCloseAndOutsideClicksUntilTheDownloadEnds)
{
    // The transfer is held for three seconds while Escape, close() and an outside click are tried.
    downloadAnswer.delayMs = 3000; // room for the checks below on a busy machine
    dialogs->fallback = folder.path();
    open();
    ASSERT_TRUE(spinUntil([&] { return button(u"Descargar F2"_s) != nullptr; }));
    click(button(u"Descargar F2"_s));
    QPointer<ui::ModalDialog> dialog = progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(hasVisibleText(dialog, u"Descargando"_s));
    EXPECT_TRUE(hasVisibleText(dialog, u"Por favor, espere..."_s));
    EXPECT_TRUE(visibleChildren<QAbstractButton>(dialog).isEmpty()) << "no buttons";
    EXPECT_TRUE(holder()->state().isDonwloading);
    ASSERT_TRUE(spinUntil([&] { return targets("/velmoranes/get_flyer/").size() == 1; }));

    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    // A click on the gallery beneath, through the window system as a user's click arrives.
    QWidget *other = button(u"Descargar F1"_s);
    // The click goes through the window handle at F1's centre mapped to app coordinates, so the
    // dialog's modality must block it.
    QTest::mouseClick(harness->app().windowHandle(), Qt::LeftButton, {},
                      other->mapTo(&harness->app(), other->rect().center()));
    spinFor(100);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(targets("/velmoranes/get_flyer/").size(), 1) << "the grid beneath is blocked";

    // No action is needed here: the helper just waits for the pending download's message.
    const QString message = nextSnackBar([] {});
    EXPECT_EQ(message, u"Archivo Guardado"_s);
    EXPECT_EQ(progressDialog(), nullptr);
    EXPECT_FALSE(holder()->state().isDonwloading);
    EXPECT_EQ(harness->location(), u"/download-flyers"_s);
    // After the transfer the dialog is gone, the flag is cleared, the route is unchanged and F2 is
    // written.
    EXPECT_TRUE(QFile::exists(folder.filePath(u"F2"_s)));
}

TEST_F(FlyerGallery, TheDialogClosesWhateverTheOutcome)
{
    struct Case
    {
        const char *name;
        std::optional<QString> folderChoice; // nullopt: the dialog is cancelled
        FakeReply answer;
        QString message;
        bool written;
    };
    open();
    ASSERT_TRUE(spinUntil([&] { return button(u"Descargar F1"_s) != nullptr; }));
    const Case cases[] = {
        {"saved", folder.path(), FakeReply::bytes("%PDF"), u"Archivo Guardado"_s, true},
        {"folder choice cancelled", std::nullopt, FakeReply::bytes("%PDF"), u"Error al Guardar"_s,
         false},
        {"transfer dropped", folder.path(), FakeReply::dropAfterHeaders(),
         u"Error al descargar el archivo"_s, false},
        {"server error", folder.path(), FakeReply::json(500, "{}"),
         u"Error al descargar el archivo"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so each case's written check reflects only that case.
        QFile::remove(folder.filePath(u"F1"_s));
        dialogs->answers = {c.folderChoice};
        downloadAnswer = c.answer;
        // A 50 ms delay gives the progress dialog time to appear before every outcome.
        downloadAnswer.delayMs = 50;
        EXPECT_EQ(nextSnackBar([&] { click(button(u"Descargar F1"_s)); }), c.message);
        EXPECT_TRUE(spinUntil([&] { return progressDialog() == nullptr; }, 2000));
        EXPECT_FALSE(holder()->state().isDonwloading);
        EXPECT_EQ(QFile::exists(folder.filePath(u"F1"_s)), c.written);
    }
}

TEST_F(FlyerGallery, LeavingWhileAPageLoadsIsSafe)
{
    struct Case
    {
        const char *name;
        int delayMs; // -1: the page never comes
    };
    // A 300 ms delay answers after the screen has gone; the stalled reply never answers at all.
    for (const Case &c : {Case {"late answer", 300}, Case {"stalled answer", -1}}) {
        SCOPED_TRACE(c.name);
        harness.reset();
        if (c.delayMs < 0) {
            failPages = true;
            pageFailure = FakeReply::stall();
        } else {
            failPages = false;
            pageDelayMs = c.delayMs;
        }
        open();
        ASSERT_TRUE(spinUntil([&] { return pages().size() == 1; }));
        goBack();
        // Waiting 500 ms lets the late answer arrive after leaving; the app must stay at home.
        spinFor(500);
        EXPECT_EQ(harness->location(), u"/home"_s);
        failPages = false;
        pageDelayMs = 0;
        openFromHome(u"Flyers"_s);
        EXPECT_TRUE(spinUntil([&] { return hasVisibleText(harness->page(), u"F1"_s); }));
        // The reopened gallery requests only the first page, since openFromHome cleared the log
        // and the abandoned request is not repeated.
        EXPECT_EQ(pages(), QList<QByteArray> {"/velmoranes/get_flyers?limit=10&offset=0"});
    }
}

} // namespace
