/*
 * Tests the facturas screen: the pure row helpers, a FichaNotifier built with an RFC that loads
 * and downloads invoices from a fake portal, the BusquedaFormnotifier month filter that reaches
 * the notifier through three callbacks, and the providers that rebuild both holders when the
 * signed-in RFC changes. The notifier fixtures store the token "tok" and install fake dialogs in
 * SetUp, and they record emitted states so each action's single state can be checked.
 */
#include "core/net/api_config.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/fichas/presentation/providers/facturas_form_provider.h"
#include "features/fichas/presentation/providers/facturas_provider.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "support/core/await.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using namespace fichas;
using namespace fichas::facturas;

// Builds a JSON array of count invoices that differ only in no_fac, e.g. count 2 gives no_fac "0"
// and "1". All share clave, a fixed date, total 10.5 and status Pagada.
QByteArray invoicesJson(const QString &clave, int count = 1)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"cve_factu":")" + clave.toUtf8() + R"(","no_fac":")" + QByteArray::number(i)
            + R"(","falta_fac":"2024-03-07T10:15:00","total_fac":10.5,"status_fac":"Pagada"})";
    }
    return out + "]";
}

// Only "Pagada" matches, case-sensitive and without extra punctuation. Surrounding whitespace
// still matches, and the input is then returned unchanged, spaces included.
TEST(FacturaRows, StatusShowsPagadaAsReceivedAndEverythingElseAsPendiente)
{
    const std::pair<QString, QString> cases[] = {
        {u"Pagada"_s, u"Pagada"_s},       {u" Pagada "_s, u" Pagada "_s},
        {u"Pagada\t"_s, u"Pagada\t"_s},   {u"pagada"_s, u"Pendiente"_s},
        {u"Cancelada"_s, u"Pendiente"_s}, {u"PAGADA"_s, u"Pendiente"_s},
        {u""_s, u"Pendiente"_s},          {u"Pagada."_s, u"Pendiente"_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(statusText(in), out) << '"' << in.toStdString() << '"';
}

// Two decimals with rounding, comma thousands groups, and the minus before '$'. Rounding can carry
// into a new group (999.999 gives $1,000.00). A value that rounds to zero, even -0.0 or -0.001,
// prints with no sign.
TEST(FacturaRows, TotalsAreMexicanPesosWithTheSignBeforeTheSymbol)
{
    const std::pair<double, QString> cases[] = {
        {1234.5, u"$1,234.50"_s},
        {0.0, u"$0.00"_s},
        {1000000.0, u"$1,000,000.00"_s},
        {-50.0, u"-$50.00"_s},
        {-1234567.891, u"-$1,234,567.89"_s},
        {999.999, u"$1,000.00"_s},
        {0.1, u"$0.10"_s},
        {-0.0, u"$0.00"_s},
        {-0.001, u"$0.00"_s}, // rounds to nothing: no lone minus
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(formatTotal(in), out) << in;
}

// Only the exact key "NV" has no XML; there is no trimming or case folding.
TEST(FacturaRows, XmlExistsUnlessTheKeyIsExactlyNV)
{
    const std::pair<QString, bool> cases[] = {
        {u"NV"_s, false}, {u"NV "_s, true}, {u" NV"_s, true}, {u"nv"_s, true}, {u"A"_s, true},
    };
    for (const auto &[clave, xml] : cases)
        EXPECT_EQ(hasXml(Factura {clave, u"1"_s, u"2024-01-01"_s, 1.0, u"Pagada"_s}), xml)
            << '"' << clave.toStdString() << '"';
}

// Month and day are read from the YYYY-MM-DD text itself, with two-digit fields required and
// spaces around it allowed. Any time or zone offset is ignored, so 23:30 at -06:00 stays the 7th.
// Impossible dates such as month 13 or 2023-02-29 give nullopt.
TEST(FacturaRows, DownloadArgumentsComeFromTheDateAsWritten)
{
    struct Case
    {
        QString fecha;
        std::optional<std::pair<QString, QString>> mesDia; // none: unreadable date
    };
    const Case cases[] = {
        {u"2024-03-07T10:15:00"_s, std::pair {u"03"_s, u"07"_s}},
        {u"2024-03-07"_s, std::pair {u"03"_s, u"07"_s}},
        // A zone offset must not move the day: this is the 7th, wherever the reader sits.
        {u"2024-03-07T23:30:00-06:00"_s, std::pair {u"03"_s, u"07"_s}},
        {u"2024-12-31T23:59:59Z"_s, std::pair {u"12"_s, u"31"_s}},
        {u"2024-01-01T00:00:00.250+14:00"_s, std::pair {u"01"_s, u"01"_s}},
        {u" 2024-11-30 "_s, std::pair {u"11"_s, u"30"_s}},
        {u""_s, std::nullopt},
        {u"07/03/2024"_s, std::nullopt},
        {u"2024-3-7"_s, std::nullopt},
        {u"2024-13-01"_s, std::nullopt},
        {u"2023-02-29"_s, std::nullopt},
        {u"2024-03-07Tmañana"_s, std::nullopt},
        {u"hoy"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        // The spaces around "A " and " 1203" are dropped, giving "A1203"; status is left empty
        // because it plays no part here.
        const auto args = downloadArguments(Factura {u"A "_s, u" 1203"_s, c.fecha, 1.0, {}});
        if (!c.mesDia) {
            EXPECT_EQ(args, std::nullopt) << c.fecha.toStdString();
            continue;
        }
        ASSERT_TRUE(args.has_value()) << c.fecha.toStdString();
        EXPECT_EQ(*args, (FacturaDownload {c.mesDia->first, c.mesDia->second, u"A1203"_s}))
            << c.fecha.toStdString();
    }
}

TEST(MonthFilter, TodosFirstThenTheTwelveMonths)
{
    const auto &options = mesOptions();
    ASSERT_EQ(options.size(), 13);
    EXPECT_EQ(options[0].value, u"todos"_s);
    EXPECT_EQ(options[0].text, u"Todos"_s);
    EXPECT_EQ(options[1].value, u"01"_s);
    EXPECT_EQ(options[1].text, u"Enero"_s);
    EXPECT_EQ(options[9].text, u"Septiembre"_s);
    EXPECT_EQ(options[12].value, u"12"_s);
    EXPECT_EQ(options[12].text, u"Diciembre"_s);
    EXPECT_EQ(BusquedaFormState {}.mes, u"todos"_s);
}

// The notifier is given the RFC "AAA010101AA1", which appears in every invoice path below.
class FacturasNotifierTest : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    QTemporaryDir folder;
    std::shared_ptr<FichaNotifier> notifier = std::make_shared<FichaNotifier>(
        std::make_shared<FichaRepositoryImpl>(std::make_shared<FichaDatasourceImpl>(
            std::make_shared<net::HttpClient>(portal.baseUrl()))),
        std::make_shared<shared::KeyValueStorageServiceImpl>(), u"AAA010101AA1"_s);
    std::vector<FichasState> seen;
    state::Subscription sub = notifier->listen([this](const FichasState &s) { seen.push_back(s); });

    // The token is stored after the notifier is built, yet the requests carry it, so it is read
    // when a request is made.
    void SetUp() override
    {
        dialogs::setNativeDialogs(dialogs);
        await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"tok"_s));
    }
};

// An empty array, a 500 and a dropped connection all end in the same empty list and "no invoices"
// message, with no success message.
TEST_F(FacturasNotifierTest, LoadsTheMonthOfTheRfcAndTreatsNothingAndFailureAlike)
{
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200, invoicesJson(u"A"_s, 2)));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/02", FakeReply::json(200, "[]"));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/04", FakeReply::json(500, "{}"));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/05", FakeReply::dropAfterHeaders());

    await(notifier->getFacturas(u"todos"_s));
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok");
    ASSERT_EQ(notifier->state().facturas.size(), 2);
    EXPECT_EQ(notifier->state().facturas[1].numeroFactura, u"1"_s);
    EXPECT_EQ(notifier->state().errorMessage, QString());

    for (const auto &mes : {u"02"_s, u"04"_s, u"05"_s}) {
        await(notifier->getFacturas(u"todos"_s));
        await(notifier->getFacturas(mes));
        EXPECT_TRUE(notifier->state().facturas.isEmpty()) << mes.toStdString();
        EXPECT_EQ(notifier->state().errorMessage, u"Noy hay facturas disponibles"_s);
        EXPECT_EQ(notifier->state().successMessage, QString());
    }

    // Unreachable server: the same empty list and message.
    auto unreachable = std::make_shared<FichaNotifier>(
        std::make_shared<FichaRepositoryImpl>(std::make_shared<FichaDatasourceImpl>(
            std::make_shared<net::HttpClient>(QUrl(u"http://127.0.0.1:1/"_s)))),
        std::make_shared<shared::KeyValueStorageServiceImpl>(), u"AAA010101AA1"_s);
    await(unreachable->getFacturas(u"todos"_s));
    EXPECT_TRUE(unreachable->state().facturas.isEmpty());
    EXPECT_EQ(unreachable->state().errorMessage, u"Noy hay facturas disponibles"_s);
}

TEST_F(FacturasNotifierTest, DownloadOutcomesKeepTheList)
{
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos",
              FakeReply::json(200, invoicesJson(u"A"_s)));
    portal.on("GET", "/velmoranes/get_factura_pdf/03/07/A1203", FakeReply::bytes("%PDF-1"));
    portal.on("GET", "/velmoranes/get_factura_xml/03/07/A1203", FakeReply::bytes("<cfdi/>"));
    portal.on("GET", "/velmoranes/get_factura_pdf/03/08/A1203", FakeReply::json(404, "{}"));
    await(notifier->getFacturas(u"todos"_s));
    // The loaded list is copied so that every download state can be compared with it.
    const QList<Factura> list = notifier->state().facturas;

    enum Kind { pdf, xml };
    struct Case
    {
        Kind kind;
        QString dia;
        std::optional<QString> folder;
        QString error;
        QString success;
    };
    const QString ok = folder.path();
    // Day "08" is routed to a 404, and a missing subfolder makes the write fail.
    const Case cases[] = {
        {pdf, u"07"_s, ok, u""_s, u"Archivo Guardado"_s},
        {pdf, u"07"_s, ok, u""_s, u"Archivo Guardado"_s}, // a second save shows it again
        {xml, u"07"_s, ok, u""_s, u"Archivo Guardado"_s},
        {xml, u"07"_s, std::nullopt, u"Error al Guardar"_s, u""_s},
        {pdf, u"08"_s, ok, u"Error al descargar el archivo"_s, u""_s},
        {pdf, u"07"_s, ok + u"/missing"_s, u"Error al guardar el archivo"_s, u""_s},
    };
    for (const auto &c : cases) {
        dialogs->answers = {c.folder};
        const auto before = seen.size();
        if (c.kind == pdf)
            await(notifier->downloadFacturaPdf(u"03"_s, c.dia, u"A1203"_s));
        else
            await(notifier->downloadFacturaXml(u"03"_s, c.dia, u"A1203"_s));
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().errorMessage, c.error) << c.kind << c.dia.toStdString();
        EXPECT_EQ(seen.back().successMessage, c.success) << c.kind << c.dia.toStdString();
        // No download outcome touches the loaded invoices.
        EXPECT_EQ(seen.back().facturas, list);
    }
    QFile pdfFile(folder.filePath(u"A1203.pdf"_s));
    QFile xmlFile(folder.filePath(u"A1203.xml"_s));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdfFile.readAll(), "%PDF-1");
    EXPECT_EQ(xmlFile.readAll(), "<cfdi/>");
    EXPECT_EQ(portal.requests().last().header("authorization"), "Bearer tok");
}

TEST_F(FacturasNotifierTest, AnOlderMonthAnsweringLastIsDropped)
{
    // January answers 400 ms late, so March's reply arrives first.
    FakeReply slowJanuary = FakeReply::json(200, invoicesJson(u"ENE"_s));
    slowJanuary.delayMs = 400;
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/01", slowJanuary);
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/03",
              FakeReply::json(200, invoicesJson(u"MAR"_s)));
    portal.on("GET", "/velmoranes/get_facturas/AAA010101AA1/todos", FakeReply::json(200, "[]"));

    auto form = BusquedaFormnotifier::create(
        [n = notifier](QString mes) { return n->getFacturas(mes); },
        [n = notifier](QString m, QString d, QString x) { return n->downloadFacturaPdf(m, d, x); },
        [n = notifier](QString m, QString d, QString x) { return n->downloadFacturaXml(m, d, x); });
    std::vector<bool> posting;
    auto formSub
        = form->listen([&](const BusquedaFormState &s) { posting.push_back(s.isPosting); });
    // Waits for that first load to finish, so later request counts start from a known 1.
    ASSERT_TRUE(spinUntil([&] { return !form->state().isPosting; }));
    EXPECT_EQ(portal.requests().last().target, "/velmoranes/get_facturas/AAA010101AA1/todos");

    // January's task is kept unawaited; waiting for two requests ensures it has reached the portal
    // before March starts.
    auto january = form->onMesChange(u"01"_s);
    ASSERT_TRUE(spinUntil([&] { return portal.requestCount() == 2; }));
    // March finishes first but isPosting stays true because January is still pending.
    await(form->onMesChange(u"03"_s));
    EXPECT_TRUE(form->state().isPosting) << "January is still on its way";
    // When January lands, its list is dropped: March's MAR invoice stays, mes remains "03" and
    // posting ends.
    await(std::move(january));
    EXPECT_FALSE(form->state().isPosting);
    EXPECT_EQ(form->state().mes, u"03"_s);
    ASSERT_EQ(notifier->state().facturas.size(), 1);
    EXPECT_EQ(notifier->state().facturas[0].claveFactura, u"MAR"_s);
    EXPECT_EQ(posting.back(), false);
}

TEST_F(FacturasNotifierTest, TheFilterPassesDownloadsThroughUnchanged)
{
    QStringList calls;
    // Recording callbacks show what the form forwards and in what order.
    auto form = BusquedaFormnotifier::create(
        [&](QString mes) -> QCoro::Task<void> {
            calls << u"load "_s + mes;
            co_return;
        },
        [&](QString m, QString d, QString x) -> QCoro::Task<void> {
            calls << u"pdf "_s + m + d + x;
            co_return;
        },
        [&](QString m, QString d, QString x) -> QCoro::Task<void> {
            calls << u"xml "_s + m + d + x;
            co_return;
        });
    await(form->onDonwLoadPdf(u"03"_s, u"07"_s, u"A1203"_s));
    await(form->onDonwLoadXml(u"12"_s, u"31"_s, u"B9"_s));
    await(form->onMesChange(u"05"_s));
    EXPECT_EQ(calls,
              (QStringList {u"load todos"_s, u"pdf 0307A1203"_s, u"xml 1231B9"_s, u"load 05"_s}));
}

// Points the global API base at the portal so providers build clients against it. Every request
// gets an empty array.
class FacturasProviderTest : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    std::unique_ptr<state::ProviderContainer> container;
    QUrl previousApiUrl = net::apiBaseUrl();

    void SetUp() override
    {
        net::setApiBaseUrl(portal.baseUrl());
        portal.setHandler([](const RawRequest &) { return FakeReply::json(200, "[]"); });
        container = std::make_unique<state::ProviderContainer>();
    }
    // The container is reset before the URL is restored, so providers are disposed while the
    // test's base is still set.
    void TearDown() override
    {
        container.reset();
        net::setApiBaseUrl(previousApiUrl);
    }
    // Marks the user as authenticated with the given RFC and leaves the other copyWith fields
    // empty.
    void signIn(const QString &rfc)
    {
        auto auth = container->read(auth::authProvider);
        auth->setState(
            auth->state().copyWith(auth::AuthStatus::authenticated, {}, {}, {}, {}, rfc));
    }
};

TEST_F(FacturasProviderTest, ASignInChangeBringsNewHoldersAndANewLoadOfTodos)
{
    // Signing in before watching means the first load already uses RFC1.
    signIn(u"RFC1"_s);
    auto form = container->watch(facturasFormProvider);
    auto list = container->watch(facturasProvider);
    ASSERT_TRUE(spinUntil([&] { return portal.requestCount() == 1; }));
    EXPECT_EQ(portal.requests()[0].target, "/velmoranes/get_facturas/RFC1/todos");
    EXPECT_EQ(list->rfc(), u"RFC1"_s);
    // The month change to "03" is the second request.
    await(form->onMesChange(u"03"_s));
    const auto oldList = list.get();
    const auto oldForm = form.get();

    signIn(u"RFC2"_s);
    EXPECT_NE(list.get(), oldList);
    EXPECT_NE(form.get(), oldForm);
    EXPECT_FALSE(oldList->mounted());
    EXPECT_EQ(list->rfc(), u"RFC2"_s);
    EXPECT_EQ(form->state().mes, u"todos"_s);
    ASSERT_TRUE(spinUntil([&] { return portal.requestCount() == 3; }));
    EXPECT_EQ(portal.requests()[2].target, "/velmoranes/get_facturas/RFC2/todos");

    // Leaving the screen disposes both.
    form.release();
    list.release();
    EXPECT_FALSE(container->exists(facturasFormProvider));
    EXPECT_FALSE(container->exists(facturasProvider));
}

} // namespace
