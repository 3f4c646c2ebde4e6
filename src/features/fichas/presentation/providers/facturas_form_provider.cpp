/*
 * Implements the invoice month filter: the fixed list of month choices and a notifier that keeps
 * the chosen month and a posting flag. The notifier never touches the invoice list directly. Its
 * provider wraps the invoice holder's load and download calls in three functions, and create
 * starts the first load for the default month. A month change stores the month first and then
 * loads, because the load reads the month from state.
 */
#include "features/fichas/presentation/providers/facturas_form_provider.h"

#include "core/async/fire_and_forget.h"
#include "features/fichas/presentation/providers/facturas_provider.h"

namespace fichas::facturas {

using namespace Qt::StringLiterals;

const QList<MesOption> &mesOptions()
{
    // Function-local static: built on the first call, after which every call returns the same
    // list.
    static const QList<MesOption> options = {
        {u"todos"_s, u"Todos"_s},   {u"01"_s, u"Enero"_s},   {u"02"_s, u"Febrero"_s},
        {u"03"_s, u"Marzo"_s},      {u"04"_s, u"Abril"_s},   {u"05"_s, u"Mayo"_s},
        {u"06"_s, u"Junio"_s},      {u"07"_s, u"Julio"_s},   {u"08"_s, u"Agosto"_s},
        {u"09"_s, u"Septiembre"_s}, {u"10"_s, u"Octubre"_s}, {u"11"_s, u"Noviembre"_s},
        {u"12"_s, u"Diciembre"_s},
    };
    return options;
}

BusquedaFormnotifier::BusquedaFormnotifier(Load getFacturas, Download downloadFacturaPdf,
                                           Download downloadFacturaXml)
    : StateNotifier(BusquedaFormState {})
    , m_getFacturas(std::move(getFacturas))
    , m_downloadFacturaPdf(std::move(downloadFacturaPdf))
    , m_downloadFacturaXml(std::move(downloadFacturaXml))
{ }

std::shared_ptr<BusquedaFormnotifier> BusquedaFormnotifier::create(Load getFacturas,
                                                                   Download downloadFacturaPdf,
                                                                   Download downloadFacturaXml)
{
    auto notifier = std::make_shared<BusquedaFormnotifier>(
        std::move(getFacturas), std::move(downloadFacturaPdf), std::move(downloadFacturaXml));
    // Not awaited: the screen shows the header until the answer arrives.
    async::fireAndForget(notifier->getFacturas(), u"loading invoices"_s);
    return notifier;
}

QCoro::Task<void> BusquedaFormnotifier::onMesChange(QString mes)
{
    // From here on the coroutine uses self rather than this, so the notifier stays owned while it
    // is suspended.
    auto self = sharedSelf<BusquedaFormnotifier>();
    // Stored before the load, because getFacturas reads the month from state rather than from an
    // argument.
    self->setState(self->state().copyWith({}, std::move(mes)));
    co_await self->getFacturas();
}

QCoro::Task<void> BusquedaFormnotifier::getFacturas()
{
    auto self = sharedSelf<BusquedaFormnotifier>();
    // Loads overlap when the month changes quickly: posting ends with the last one.
    ++self->m_runningLoads;
    self->setState(self->state().copyWith(true));
    try {
        // The month is read when the load starts, so a change made during the wait starts its own
        // load instead of altering this one.
        auto load = self->m_getFacturas(self->state().mes);
        co_await std::move(load);
    } catch (...) {
        // A failed load still releases its count, and clears posting if it was the last, before
        // the exception goes on to the caller.
        if (--self->m_runningLoads == 0)
            self->setState(self->state().copyWith(false));
        throw;
    }
    if (--self->m_runningLoads == 0)
        self->setState(self->state().copyWith(false));
}

QCoro::Task<void> BusquedaFormnotifier::onDonwLoadXml(QString mes, QString dia, QString nombre)
{
    auto self = sharedSelf<BusquedaFormnotifier>();
    // The arguments are moved into the given download, and the filter's own state is not touched.
    auto download = self->m_downloadFacturaXml(std::move(mes), std::move(dia), std::move(nombre));
    co_await std::move(download);
}

QCoro::Task<void> BusquedaFormnotifier::onDonwLoadPdf(QString mes, QString dia, QString nombre)
{
    auto self = sharedSelf<BusquedaFormnotifier>();
    auto download = self->m_downloadFacturaPdf(std::move(mes), std::move(dia), std::move(nombre));
    co_await std::move(download);
}

const state::Provider<BusquedaFormnotifier> facturasFormProvider
    = state::Provider<BusquedaFormnotifier>::autoDispose(
        [](state::Ref &ref) {
            // Watching the holder (not its state) keeps it alive as long as the filter.
            std::shared_ptr<FichaNotifier> holder = ref.watch(facturasProvider);
            return BusquedaFormnotifier::create(
                [holder](QString mes) { return holder->getFacturas(std::move(mes)); },
                [holder](QString mes, QString dia, QString nombre) {
                    return holder->downloadFacturaPdf(std::move(mes), std::move(dia),
                                                      std::move(nombre));
                },
                [holder](QString mes, QString dia, QString nombre) {
                    return holder->downloadFacturaXml(std::move(mes), std::move(dia),
                                                      std::move(nombre));
                });
        },
        "facturasFormProvider");

} // namespace fichas::facturas
