#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/carga/domain/repositories/carga_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// Uploads of product-image archives.
namespace carga::imagenes {

struct CargaState
{
    QString successMessage;
    QString errorMessage;

    // Every change sets both messages.
    [[nodiscard]] CargaState copyWith(QString successMessage, QString errorMessage) const
    {
        return CargaState {std::move(successMessage), std::move(errorMessage)};
    }
};

class CargaNotifier : public state::StateNotifier<CargaState>
{
public:
    CargaNotifier(std::shared_ptr<CargaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // Asks for one archive, uploads it and records the outcome; never throws.
    QCoro::Task<void> carga();

private:
    std::shared_ptr<CargaRepository> m_repository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

extern const state::Provider<CargaNotifier> cargaImgProvider;

} // namespace carga::imagenes
