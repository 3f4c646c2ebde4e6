#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace fichas::facturas {

class FichaNotifier;

struct BusquedaFormState
{
    bool isPosting = false;
    QString mes = QStringLiteral("todos");

    [[nodiscard]] BusquedaFormState copyWith(std::optional<bool> isPosting = {},
                                             std::optional<QString> mes = {}) const
    {
        return BusquedaFormState {isPosting.value_or(this->isPosting),
                                  mes ? std::move(*mes) : this->mes};
    }
};

// One entry of the month filter: the value sent to the server and the text shown.
struct MesOption
{
    QString value;
    QString text;
};

// "todos" first, then the twelve months.
[[nodiscard]] const QList<MesOption> &mesOptions();

// The month filter. Talks to the invoice list only through the three operations it was given.
class BusquedaFormnotifier : public state::StateNotifier<BusquedaFormState>
{
public:
    using Load = std::function<QCoro::Task<void>(QString mes)>;
    using Download = std::function<QCoro::Task<void>(QString mes, QString dia, QString nombre)>;

    BusquedaFormnotifier(Load getFacturas, Download downloadFacturaPdf,
                         Download downloadFacturaXml);

    // A new filter holder, already loading the invoices of "todos".
    static std::shared_ptr<BusquedaFormnotifier>
    create(Load getFacturas, Download downloadFacturaPdf, Download downloadFacturaXml);

    QCoro::Task<void> onMesChange(QString mes);
    QCoro::Task<void> getFacturas();
    QCoro::Task<void> onDonwLoadXml(QString mes, QString dia, QString nombre);
    QCoro::Task<void> onDonwLoadPdf(QString mes, QString dia, QString nombre);

private:
    Load m_getFacturas;
    Download m_downloadFacturaPdf;
    Download m_downloadFacturaXml;
    int m_runningLoads = 0;
};

// Re-created, with a new load, whenever facturasProvider builds a new invoice list holder.
extern const state::Provider<BusquedaFormnotifier> facturasFormProvider;

} // namespace fichas::facturas
