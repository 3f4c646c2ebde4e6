/*
 * Implements the invoice list holder and the helpers that turn one invoice into table text and
 * download arguments. FichaNotifier reads the saved token on each request, then asks the
 * repository for a month's invoices or for one invoice's XML or PDF. Loads are tagged through a
 * LatestRequest so only the newest one writes the list. Both downloads share one private path that
 * differs only in the repository call, and their outcome replaces both messages while the list
 * stays as it is.
 */
#include "features/fichas/presentation/providers/facturas_provider.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/shared/presentation/messages.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace fichas::facturas {

using namespace Qt::StringLiterals;

FichaNotifier::FichaNotifier(std::shared_ptr<FichaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                             QString rfc)
    : StateNotifier(FichasState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
    , m_rfc(std::move(rfc))
{ }

QCoro::Task<void> FichaNotifier::getFacturas(QString mes)
{
    auto self = sharedSelf<FichaNotifier>();
    // A newer month choice makes this answer stale: the list must match the month on screen.
    const quint64 ticket = self->m_loads.begin();
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    // A missing token becomes an empty string, and the request is still made with it.
    const QString token = (co_await std::move(read)).value_or(QString());
    auto load = self->m_repository->getFacturas(token, self->m_rfc, mes);
    QList<Factura> found = co_await std::move(load);
    if (!self->m_loads.isLatest(ticket))
        co_return;
    // An empty answer clears the list and shows the no-invoices text as the error. Any other
    // answer clears both messages.
    if (found.isEmpty())
        self->setState(self->state().copyWith(QString::fromUtf16(noFacturasMessage), QString(),
                                              QList<Factura>()));
    else
        self->setState(self->state().copyWith(QString(), QString(), std::move(found)));
}

QCoro::Task<void> FichaNotifier::downloadFacturaXml(QString mes, QString dia, QString nombre)
{
    return downloadFactura(Kind::xml, std::move(mes), std::move(dia), std::move(nombre));
}

QCoro::Task<void> FichaNotifier::downloadFacturaPdf(QString mes, QString dia, QString nombre)
{
    return downloadFactura(Kind::pdf, std::move(mes), std::move(dia), std::move(nombre));
}

QCoro::Task<void> FichaNotifier::downloadFactura(Kind kind, QString mes, QString dia,
                                                 QString nombre)
{
    auto self = sharedSelf<FichaNotifier>();
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    // The lambda captures copies of self, the token and the arguments, so the call it makes does
    // not depend on this frame's locals.
    auto outcome = shared::downloadMessages([self, kind, token, mes, dia, nombre] {
        return kind == Kind::xml ? self->m_repository->downloadXml(token, mes, dia, nombre)
                                 : self->m_repository->downloadPdf(token, mes, dia, nombre);
    });
    const shared::MessagePair messages = co_await std::move(outcome);
    // No list is passed, so the invoices on screen stay, while both messages are replaced, even by
    // empty ones.
    self->setState(self->state().copyWith(messages.errorMessage, messages.successMessage));
}

const state::Provider<FichaNotifier> facturasProvider = state::Provider<FichaNotifier>::autoDispose(
    [](state::Ref &ref) {
        // The RFC is read when the holder is built, and the holder keeps that copy for all its
        // requests.
        const QString rfc = ref.watchState(auth::authProvider)->state().rfc;
        return std::make_shared<FichaNotifier>(
            std::make_shared<FichaRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>(), rfc);
    },
    "facturasProvider");

QString statusText(const QString &statusFactura)
{
    // Only the comparison trims. A match returns the text as received, so " Pagada " stays "
    // Pagada ".
    return statusFactura.trimmed() == u"Pagada"_s ? statusFactura : u"Pendiente"_s;
}

QString formatTotal(double total)
{
    static const QLocale mexico(u"es_MX"_s);
    // QLocale's own currency format puts the minus after the symbol ("$-50.00"): format the
    // amount alone and place the sign ourselves.
    const QString amount = mexico.toString(std::abs(total), 'f', 2);
    // -0.001 reads as $0.00, not -$0.00.
    const bool negative = std::signbit(total) && amount != mexico.toString(0.0, 'f', 2);
    // Example: -50 gives amount "50.00"; the sign bit is set and the amount is not zero, so the
    // result is "-$50.00".
    return (negative ? u"-$"_s : u"$"_s) + amount;
}

bool hasXml(const Factura &factura)
{
    // Compared as is, without trimming, so " NV" with a blank still counts as having an XML.
    return factura.claveFactura != u"NV"_s;
}

std::optional<FacturaDownload> downloadArguments(const Factura &factura)
{
    const QString text = factura.fechaAlta.trimmed();
    // Month and day come from the date as written; converting a zone offset could move the day.
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return std::nullopt;
    // Anything after those ten characters must make the whole text a valid ISO date-time;
    // otherwise no download is offered.
    if (text.size() > 10 && !QDateTime::fromString(text, Qt::ISODateWithMs).isValid())
        return std::nullopt;
    // Month and day are padded to two digits, so month 3 becomes "03". Key " A " and number "12"
    // give nombre "A12".
    return FacturaDownload {
        u"%1"_s.arg(date.month(), 2, 10, QChar(u'0')),
        u"%1"_s.arg(date.day(), 2, 10, QChar(u'0')),
        factura.claveFactura.trimmed() + factura.numeroFactura.trimmed(),
    };
}

} // namespace fichas::facturas
