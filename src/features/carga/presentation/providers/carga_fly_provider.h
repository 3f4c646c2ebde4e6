#pragma once

#include "core/async/latest_request.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/carga/domain/repositories/carga_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// Flyer uploads and the flyer list with its deletions.
namespace carga::flyers {

inline constexpr auto flyerDeleted = u"Flyer Eliminado";
inline constexpr auto unhandledError = u"Error no controlado contacta al administrador";

struct CargaState
{
    QList<Flyer> archivos;
    QString successMessage;
    QString errorMessage;
    // Grows with every upload or deletion outcome, so the screen shows each outcome once and a
    // list reload (which keeps the messages) does not repeat it.
    quint64 outcomes = 0;

    [[nodiscard]] CargaState copyWith(std::optional<QList<Flyer>> archivos = {},
                                      std::optional<QString> successMessage = {},
                                      std::optional<QString> errorMessage = {}) const
    {
        return CargaState {archivos ? std::move(*archivos) : this->archivos,
                           successMessage ? std::move(*successMessage) : this->successMessage,
                           errorMessage ? std::move(*errorMessage) : this->errorMessage, outcomes};
    }
};

class CargaNotifier : public state::StateNotifier<CargaState>
{
public:
    // The provider starts the first list load right after creating the holder.
    CargaNotifier(std::shared_ptr<CargaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // Loads the list; an empty answer (also a failed one) keeps the table and clears the messages.
    QCoro::Task<void> getFlyers();
    // Asks for one flyer archive, uploads it and, when it was accepted, reloads the list.
    QCoro::Task<void> carga();
    // Deletes the flyer and reloads the list; false (with the message recorded) when it failed.
    QCoro::Task<bool> deleteFlyer(QString nombre);
    void error(const QString &message);

private:
    QCoro::Task<QString> token();
    void recordOutcome(CargaState next);

    std::shared_ptr<CargaRepository> m_repository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
    // A list answer older than the newest list request is dropped: after two overlapping
    // deletions the table never brings back a flyer that is gone.
    async::LatestRequest m_lists;
};

extern const state::Provider<CargaNotifier> cargaFlyProvider;

} // namespace carga::flyers
