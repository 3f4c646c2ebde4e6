#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace carga::flyers {

struct CargaFormState
{
    bool isPosting = false; // an upload started from the flyer screen runs

    [[nodiscard]] CargaFormState copyWith(std::optional<bool> isPosting = {}) const
    {
        return CargaFormState {isPosting.value_or(this->isPosting)};
    }
};

class CargaFormNotifier : public state::StateNotifier<CargaFormState>
{
public:
    using Carga = std::function<QCoro::Task<void>()>;
    using DeleteFlyer = std::function<QCoro::Task<bool>(QString)>;

    CargaFormNotifier(Carga carga, DeleteFlyer deleteFlyer);

    void setPosting(bool isPosting);
    // The bound upload of the flyer holder.
    QCoro::Task<void> carga();
    QCoro::Task<void> onDeletepress(QString nombre);

private:
    Carga m_carga;
    DeleteFlyer m_deleteFlyer;
};

// Bound to the holder of cargaFlyProvider, which it keeps alive.
extern const state::Provider<CargaFormNotifier> cargaFlyFormProvider;

} // namespace carga::flyers
