#include "features/auth/presentation/providers/auth_provider.h"
#include "features/fichas/presentation/providers/facturas_form_provider.h"
#include "features/fichas/presentation/providers/facturas_provider.h"
#include "features/shared/widgets/custom_drop_form_field.h"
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
#include "ui/data_table.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Column indexes in the table's order, used as the column argument below.
enum Column { factura, status, fecha, total, pdf, xml };

// Builds one invoice object. total is inserted unquoted, as a JSON number, and the other fields as
// strings with no escaping, so no argument may contain a quote.
QByteArray invoice(const char *clave, const char *numero, const char *fecha, const char *total,
                   const char *status)
{
    return QByteArray(R"({"cve_factu":")") + clave + R"(","no_fac":")" + numero
        + R"(","falta_fac":")" + fecha + R"(","total_fac":)" + total + R"(,"status_fac":")" + status
        + R"("})";
}

// Comma-joined array; once the bracket and one item are in, every later item gets a leading comma.
QByteArray list(std::initializer_list<QByteArray> invoices)
{
    QByteArray out = "[";
    for (const auto &i : invoices)
        out += (out.size() > 1 ? "," : "") + i;
    return out + "]";
}

// The spaces in the key, number and status are kept: the table shows them as sent, while download
// paths use the trimmed key A1203.
const QByteArray a1203 = invoice("A ", " 1203", "2024-03-07T10:15:00", "1234.5", " Pagada ");

class FacturasScreenTest : public SignedInScreens
{
protected:
    // Signs in as the plain user and opens the screen from home; every test starts here.
    void open()
    {
        signIn(u"user"_s);
        click(button(u"Entrar Para Descargar: Facturas"_s));
        ASSERT_EQ(harness->location(), u"/facturas"_s);
    }
    ui::DataTable *table() { return harness->page()->findChild<ui::DataTable *>(); }
    QAbstractItemModel *model() { return table()->model(); }
    QString text(int row, int column, int role = Qt::DisplayRole)
    {
        return model()->index(row, column).data(role).toString();
    }
    bool enabled(int row, int column)
    {
        return model()->index(row, column).flags().testFlag(Qt::ItemIsEnabled);
    }
    QComboBox *months()
    {
        // The month drop-down is the combo box inside the page's custom form field.
        return harness->page()->findChild<shared::CustomDropDownFormField *>()->comboBox();
    }
    // Moves the drop-down by `steps` entries with the keyboard, as a user would.
    void stepMonth(int steps)
    {
        // Focus is needed first, or the arrow keys would not reach the combo box.
        months()->setFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(months(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    void clickCell(int row, int column)
    {
        // Clicks the centre of the cell's visual rect, as a mouse user would.
        const QRect cell = table()->visualRect(model()->index(row, column));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Waits up to 5000 ms for the model to hold exactly count rows.
    bool rowsArrive(int count)
    {
        return spinUntil([&] { return model()->rowCount() == count; }, 5000);
    }
    // Takes the count before act, so only a message shown after it passes.
    bool snackBarShowsNext(const std::function<void()> &act)
    {
        const int shown = harness->app().snackBars()->shownCount();
        act();
        return spinUntil([&] { return harness->app().snackBars()->shownCount() > shown; }, 5000);
    }
    // The page left is deleted once the event that navigated is over, and both holders with it.
    bool holdersGone()
    {
        // Flushes deferred deletes, so the left page and its watches are gone before the container
        // is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !harness->container().exists(fichas::facturas::facturasFormProvider)
            && !harness->container().exists(fichas::facturas::facturasProvider);
    }
    // Counts requests whose target starts with prefix, whatever their method.
    int requestsTo(const QByteArray &prefix)
    {
        int n = 0;
        for (const auto &r : portal.requests())
            n += r.target.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

TEST_F(FacturasScreenTest, RowsShowTheInvoicesAsReceived)
{
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200,
                              list({a1203, invoice("NV", "7", "2024-01-02", "0.0", "Cancelada"),
                                    invoice("NV ", "8", "2024-01-02", "1000000.0", "pagada"),
                                    invoice("B", "9", "07/03/2024", "-50.0", "Pagada")})));
    open();
    ASSERT_TRUE(rowsArrive(4));

    QStringList header;
    for (int c = 0; c < model()->columnCount(); ++c)
        header << model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(
        header,
        (QStringList {u"Factura"_s, u"Status"_s, u"Fecha"_s, u"Total"_s, u"PDF"_s, u"XML"_s}));
    EXPECT_FALSE(table()->horizontalHeader()->isHidden());
    EXPECT_EQ(months()->accessibleName(), u"Mes"_s);
    EXPECT_EQ(months()->currentText(), u"Todos"_s);

    struct Row
    {
        QString factura, status, fecha, total;
        bool pdf, xml;
    };
    // Expected text per row. Key and number are joined as sent ("A " + " 1203" gives "A  1203"),
    // and totals become currency, 1234.5 giving "$1,234.50". Cancelada and lowercase pagada both
    // appear as Pendiente. The zero total disables XML only, and the date not in year-first form
    // disables both downloads.
    const Row rows[] = {
        {u"A  1203"_s, u" Pagada "_s, u"2024-03-07T10:15:00"_s, u"$1,234.50"_s, true, true},
        {u"NV7"_s, u"Pendiente"_s, u"2024-01-02"_s, u"$0.00"_s, true, false},
        {u"NV 8"_s, u"Pendiente"_s, u"2024-01-02"_s, u"$1,000,000.00"_s, true, true},
        {u"B9"_s, u"Pagada"_s, u"07/03/2024"_s, u"-$50.00"_s, false, false},
    };
    for (int r = 0; r < 4; ++r) {
        const Row &row = rows[r];
        EXPECT_EQ(text(r, factura), row.factura) << r;
        EXPECT_EQ(text(r, status), row.status) << r;
        EXPECT_EQ(text(r, fecha), row.fecha) << r;
        EXPECT_EQ(text(r, total), row.total) << r;
        EXPECT_EQ(enabled(r, pdf), row.pdf) << r;
        EXPECT_EQ(enabled(r, xml), row.xml) << r;
        // Both download columns carry their icon on every row, enabled or not.
        EXPECT_EQ(model()->index(r, pdf).data(ui::DataTable::IconRole).toInt(),
                  ui::icons::pictureAsPdf);
        EXPECT_EQ(model()->index(r, xml).data(ui::DataTable::IconRole).toInt(), ui::icons::code);
    }
    EXPECT_EQ(text(0, pdf, Qt::AccessibleTextRole), u"Descargar PDF A1203"_s);
    EXPECT_EQ(text(0, xml, Qt::AccessibleTextRole), u"Descargar XML A1203"_s);
    EXPECT_EQ(text(0, pdf, Qt::ToolTipRole), u"Descargar PDF"_s);
    // Row 3's date 07/03/2024 is the one the disabled cells' tooltip calls invalid.
    EXPECT_EQ(text(3, pdf, Qt::ToolTipRole), u"Fecha de factura no válida"_s);
    EXPECT_EQ(text(3, xml, Qt::ToolTipRole), u"Fecha de factura no válida"_s);

    // Disabled cells request nothing, with the mouse or the keyboard.
    const int before = portal.requestCount();
    clickCell(1, xml);
    clickCell(3, pdf);
    table()->setFocus();
    table()->setCurrentIndex(model()->index(3, xml));
    QTest::keyClick(table(), Qt::Key_Space);
    spinFor(200);
    EXPECT_EQ(portal.requestCount(), before);
    // No folder dialog was asked for, so the disabled cells started no download at any stage.
    EXPECT_EQ(dialogs->folderRequests, 0);
}

TEST_F(FacturasScreenTest, DownloadsWithTheMouseAndTheKeyboard)
{
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200, list({a1203})));
    // Paths take month and day from the date "2024-03-07" and the trimmed key, giving 03/07/A1203.
    portal.on("GET", "/velmoranes/get_factura_pdf/03/07/A1203", FakeReply::bytes("%PDF-1"));
    portal.on("GET", "/velmoranes/get_factura_xml/03/07/A1203", FakeReply::bytes("<cfdi/>"));
    open();
    ASSERT_TRUE(rowsArrive(1));
    // With no queued answer the fake folder dialog returns the test folder.
    dialogs->fallback = folder.path();

    // Two clicks on the same cell send two requests and show the message twice.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(snackBarShowsNext([&] { clickCell(0, pdf); }));
        EXPECT_EQ(harness->snackBarMessage(), u"Archivo Guardado"_s);
    }
    EXPECT_EQ(requestsTo("/velmoranes/get_factura_pdf/03/07/A1203"), 2);

    ASSERT_TRUE(snackBarShowsNext([&] {
        table()->setFocus();
        table()->setCurrentIndex(model()->index(0, xml));
        // Return on the current XML cell downloads it like a click.
        QTest::keyClick(table(), Qt::Key_Return);
    }));
    EXPECT_EQ(harness->snackBarMessage(), u"Archivo Guardado"_s);

    // Files are named after the trimmed key with the matching extension.
    QFile pdfFile(folder.filePath(u"A1203.pdf"_s));
    QFile xmlFile(folder.filePath(u"A1203.xml"_s));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdfFile.readAll(), "%PDF-1");
    EXPECT_EQ(xmlFile.readAll(), "<cfdi/>");

    // A cancelled folder dialog: the message, and the list stays.
    dialogs->answers = {std::nullopt};
    ASSERT_TRUE(snackBarShowsNext([&] {
        table()->setCurrentIndex(model()->index(0, pdf));
        QTest::keyClick(table(), Qt::Key_Space);
    }));
    EXPECT_EQ(harness->snackBarMessage(), u"Error al Guardar"_s);
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(FacturasScreenTest, AnEmptyOrFailedMonthShowsTheHeaderAndTheMessage)
{
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200, list({a1203})));
    // January answers an empty list and February a closed connection; both end with the same
    // message and an empty table with its header.
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/01", FakeReply::json(200, "[]"));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/02", FakeReply::close());
    open();
    ASSERT_TRUE(rowsArrive(1));
    for (const auto &[steps, shown] : {std::pair {1, u"Enero"_s}, std::pair {1, u"Febrero"_s}}) {
        ASSERT_TRUE(snackBarShowsNext([&] { stepMonth(steps); }));
        EXPECT_EQ(months()->currentText(), shown);
        EXPECT_EQ(harness->snackBarMessage(), u"Noy hay facturas disponibles"_s);
        EXPECT_EQ(model()->rowCount(), 0);
        EXPECT_TRUE(table()->horizontalHeader()->isVisible());
    }
}

TEST_F(FacturasScreenTest, AnOlderMonthAnsweringLastDoesNotReplaceTheChosenOne)
{
    FakeReply slowJanuary
        = FakeReply::json(200, list({invoice("ENE", "1", "2024-01-05", "1.0", "Pagada")}));
    // January answers 500 ms late, after March is already shown.
    slowJanuary.delayMs = 500;
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos", FakeReply::json(200, "[]"));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/01", slowJanuary);
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/02", FakeReply::json(200, "[]"));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/03",
              FakeReply::json(200, list({invoice("MAR", "3", "2024-03-05", "3.0", "Pagada")})));
    open();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/velmoranes/get_facturas/") == 1; }));
    // Three Down presses pass Enero and Febrero, each sending its own request, and stop at Marzo.
    stepMonth(3); // Enero, Febrero, Marzo
    ASSERT_TRUE(rowsArrive(1));
    EXPECT_EQ(text(0, factura), u"MAR3"_s);
    // January's reply arrives during these 800 ms, and the table keeps March's row.
    spinFor(800); // January's answer arrives meanwhile
    EXPECT_EQ(requestsTo("/velmoranes/get_facturas/AAA010101AA1/01"), 1);
    EXPECT_EQ(months()->currentText(), u"Marzo"_s);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(text(0, factura), u"MAR3"_s);
}

TEST_F(FacturasScreenTest, ASignInChangeWhileOpenStartsAgainWithTodos)
{
    // Every POST is a login, and any other request gets a one-invoice list.
    portal.setHandler([](const RawRequest &r) {
        if (r.method == "POST")
            return FakeReply::json(200, loginAnswer(u"user"_s, u"ACME"_s));
        return FakeReply::json(200, list({a1203}));
    });
    open();
    ASSERT_TRUE(rowsArrive(1));
    // Two steps land on Febrero.
    stepMonth(2);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/velmoranes/get_facturas/AAA010101AA1/02"); }));

    auto auth = harness->container().read(auth::authProvider);
    auth->setState(auth->state().copyWith({}, {}, {}, {}, {}, u"BBB020202BB2"_s));
    ASSERT_TRUE(
        spinUntil([&] { return requestsTo("/velmoranes/get_facturas/BBB020202BB2/todos") == 1; }));
    EXPECT_EQ(months()->currentText(), u"Todos"_s);
    ASSERT_TRUE(rowsArrive(1));

    // Signing out from here leads to the login screen.
    click(button(u"Cerrar sesión"_s));
    ASSERT_TRUE(spinUntil([&] { return harness->location() == u"/login"_s; }));
    // After sign-out the left page and both screen providers are gone.
    EXPECT_TRUE(holdersGone());
}

TEST_F(FacturasScreenTest, LeavingWithALoadAndADownloadInFlight)
{
    FakeReply slowPdf = FakeReply::bytes("%PDF-1");
    // The PDF arrives 300 ms late, after the screen is left.
    slowPdf.delayMs = 300;
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200, list({a1203})));
    // The January load never answers, and so stays pending while the screen is left.
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/01", FakeReply::stall());
    portal.on("GET", "/velmoranes/get_factura_pdf/03/07/A1203", slowPdf);
    open();
    ASSERT_TRUE(rowsArrive(1));
    dialogs->fallback = folder.path();
    // Starts the download, starts the stalled month load, then leaves by the back button, all
    // before either answers.
    clickCell(0, pdf);
    stepMonth(1);
    click(qobject_cast<ui::Scaffold *>(harness->page())->appBar()->backButton());
    ASSERT_EQ(harness->location(), u"/home"_s);
    EXPECT_TRUE(holdersGone());
    // The download still ends with its file; the stalled load just goes away with the harness.
    EXPECT_TRUE(spinUntil([&] { return QFile::exists(folder.filePath(u"A1203.pdf"_s)); }));

    // Opening the screen again starts afresh with "todos".
    click(button(u"Entrar Para Descargar: Facturas"_s));
    EXPECT_EQ(months()->currentText(), u"Todos"_s);
    ASSERT_TRUE(rowsArrive(1));
    EXPECT_EQ(requestsTo("/velmoranes/get_facturas/AAA010101AA1/todos"), 2);
}

} // namespace
