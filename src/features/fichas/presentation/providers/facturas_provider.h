#pragma once

#include "core/async/latest_request.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/fichas/domain/entities/factura.h"
#include "features/fichas/domain/repositories/ficha_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The invoice list. Its types share their names with the sheet search's, hence a namespace of
// their own.
namespace fichas::facturas {

struct FichasState
{
    QList<Factura> facturas;
    QString errorMessage;
    QString successMessage;

    // Both messages are always given: every change sets them.
    [[nodiscard]] FichasState copyWith(QString errorMessage, QString successMessage,
                                       std::optional<QList<Factura>> facturas = {}) const
    {
        return FichasState {facturas ? std::move(*facturas) : this->facturas,
                            std::move(errorMessage), std::move(successMessage)};
    }
};

inline constexpr auto noFacturasMessage = u"Noy hay facturas disponibles";

class FichaNotifier : public state::StateNotifier<FichasState>
{
public:
    FichaNotifier(std::shared_ptr<FichaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                  QString rfc);

    QCoro::Task<void> getFacturas(QString mes);
    QCoro::Task<void> downloadFacturaXml(QString mes, QString dia, QString nombre);
    QCoro::Task<void> downloadFacturaPdf(QString mes, QString dia, QString nombre);

    [[nodiscard]] const QString &rfc() const { return m_rfc; }

private:
    enum class Kind { xml, pdf };
    QCoro::Task<void> downloadFactura(Kind kind, QString mes, QString dia, QString nombre);

    std::shared_ptr<FichaRepository> m_repository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
    QString m_rfc;
    async::LatestRequest m_loads;
};

// Auto-disposing; rebuilt with the RFC of the moment whenever the sign-in state changes.
extern const state::Provider<FichaNotifier> facturasProvider;

// How one invoice row reads and what its downloads send.

// The "Status" column: the status as received when it is "Pagada" apart from surrounding blanks,
// "Pendiente" otherwise.
[[nodiscard]] QString statusText(const QString &statusFactura);

// The "Total" column: es_MX money with the symbol first ("$1,234.50") and the minus in front of
// the symbol ("-$50.00").
[[nodiscard]] QString formatTotal(double total);

// The XML of an invoice of key "NV" (exactly) does not exist.
[[nodiscard]] bool hasXml(const Factura &factura);

struct FacturaDownload
{
    QString mes; // "01".."12"
    QString dia; // "01".."31"
    QString nombre; // key and number, each trimmed, without extension
    friend bool operator==(const FacturaDownload &, const FacturaDownload &) = default;
};

// The arguments of an invoice's downloads, or nothing when its date cannot be read (then nothing
// can be requested). Month and day are those written in the date, whatever zone follows it.
[[nodiscard]] std::optional<FacturaDownload> downloadArguments(const Factura &factura);

} // namespace fichas::facturas
