#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace carga::fichas {

// The form has nothing to hold; it exists so the screen talks to a form holder.
struct CargaFormState
{
};

class CargaFormNotifier : public state::StateNotifier<CargaFormState>
{
public:
    using Carga = std::function<QCoro::Task<void>()>;

    explicit CargaFormNotifier(Carga carga);

    QCoro::Task<void> onCargaSubmit();

private:
    Carga m_carga;
};

// Bound to the holder of cargaProvider, which it keeps alive.
extern const state::Provider<CargaFormNotifier> cargaFormProvider;

} // namespace carga::fichas
