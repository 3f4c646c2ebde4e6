#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/signed_in.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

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

class CargaScreensTest : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::unique_ptr<AppHarness> harness;
    QTemporaryDir folder;

    void start()
    {
        dialogs::setNativeDialogs(dialogs);
        harness = std::make_unique<AppHarness>(portal.baseUrl());
        ASSERT_TRUE(signInThroughTheScreen(*harness, portal, u"interno"_s));
    }
    QAbstractButton *button(const QString &name) { return findButton(harness->page(), name); }
    ui::Scaffold *scaffold() { return qobject_cast<ui::Scaffold *>(harness->page()); }
    // Opens the side menu with the keyboard and clicks one of its rows.
    void goThroughTheMenu(const QString &row)
    {
        ASSERT_NE(scaffold(), nullptr);
        QApplication::setActiveWindow(&harness->app());
        scaffold()->body()->setFocus();
        QTest::keyClick(scaffold()->body(), Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(scaffold()->isDrawerOpen());
        QAbstractButton *entry = button(row);
        ASSERT_NE(entry, nullptr) << row.toStdString();
        click(entry);
    }
    QString archive(const QByteArray &bytes = "PK\x03\x04")
    {
        const QString path = folder.filePath(u"fichas-2024.zip"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    int shownCount() { return harness->app().snackBars()->shownCount(); }
    bool snackBarShows(const QString &text, int count)
    {
        return spinUntil(
            [&] { return shownCount() == count && harness->snackBarMessage() == text; }, 5000);
    }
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
    const QString path = archive();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        goThroughTheMenu(c.row);
        ASSERT_EQ(harness->location(), c.route);
        EXPECT_EQ(scaffold()->appBar()->title(), c.title);
        EXPECT_NE(button(u"Cerrar sesión"_s), nullptr);
        const QStringList texts = visibleTexts(harness->page());
        for (const auto &line : instructions)
            EXPECT_TRUE(texts.contains(line)) << line.toStdString();
        QAbstractButton *upload = button(u"Subir Archivos"_s);
        ASSERT_NE(upload, nullptr);

        // Closing the dialog sends nothing.
        const int before = portal.requestCount();
        dialogs->answers = {std::nullopt};
        int count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"No se cargo ningun archivo"_s, count));
        EXPECT_EQ(portal.requestCount(), before);

        // Two accepted uploads: the same message twice, each one shown.
        portal.on("POST", c.endpoint, FakeReply::json(200, "{}"));
        for (int i = 1; i <= 2; ++i) {
            dialogs->answers = {path};
            count = shownCount() + 1;
            click(upload);
            EXPECT_TRUE(snackBarShows(u"Archivos Cargados"_s, count)) << i;
            EXPECT_EQ(posts(c.endpoint), i);
        }
        EXPECT_EQ(posts(c.otherEndpoint), 0);
        EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok-1");

        portal.on("POST", c.endpoint, FakeReply::json(500, "{}"));
        dialogs->answers = {path};
        count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"Error al subir archivos: el servidor respondió 500"_s, count));
        EXPECT_TRUE(upload->isEnabled());

        portal.on("POST", c.endpoint, FakeReply::json(201, "{}"));
        dialogs->answers = {path};
        count = shownCount() + 1;
        click(upload);
        EXPECT_TRUE(snackBarShows(u"No se cargo ningun archivo"_s, count));
        portal.clearRequests();
    }
}

TEST_F(CargaScreensTest, LeavingWhileAnUploadRunsIsSafeAndShowsNothing)
{
    start();
    goThroughTheMenu(u"Carga Fichas"_s);
    FakeReply slow = FakeReply::json(200, "{}");
    slow.delayMs = 400;
    portal.on("POST", "/velmoranes/upload-zip", slow);
    dialogs->answers = {archive()};
    click(button(u"Subir Archivos"_s));
    ASSERT_TRUE(spinUntil([&] { return posts("/velmoranes/upload-zip") == 1; }));
    const int count = shownCount();
    goThroughTheMenu(u"Home"_s);
    ASSERT_EQ(harness->location(), u"/home"_s);
    spinFor(700);
    EXPECT_EQ(shownCount(), count) << "the outcome of a left page is shown nowhere";

    // Back on the page: a new holder, nothing to show.
    goThroughTheMenu(u"Carga Fichas"_s);
    spinFor(100);
    EXPECT_EQ(shownCount(), count);
}

TEST_F(CargaScreensTest, TheSignOutButtonSignsOut)
{
    start();
    goThroughTheMenu(u"Carga Imagenes"_s);
    click(button(u"Cerrar sesión"_s));
    EXPECT_TRUE(spinUntil([&] { return harness->location() == u"/login"_s; }));
}

} // namespace
