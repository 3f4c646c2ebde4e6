/*
 * Declares the state holders of the technical sheet search. FichaNotifier owns the found sheets
 * and the error and success messages, and works through a repository and a key-value store.
 * BusquedaFormnotifier owns the typed model and a posting flag. It reaches the sheet holder only
 * through the Search function it is given, so the two notifiers share no state directly.
 */
#pragma once

#include "core/async/latest_request.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/fichas/domain/entities/ficha.h"
#include "features/fichas/domain/repositories/ficha_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace fichas {

struct FichasState
{
    QList<Ficha> fichas;
    QString errorMessage;
    QString successMessage;

    // Both messages are always given: every change sets them.
    [[nodiscard]] FichasState copyWith(QString errorMessage, QString successMessage,
                                       std::optional<QList<Ficha>> fichas = {}) const
    {
        // An absent list keeps the current sheets, while an explicitly given empty list replaces
        // them, so keeping and clearing stay distinct.
        return FichasState {fichas ? std::move(*fichas) : this->fichas, std::move(errorMessage),
                            std::move(successMessage)};
    }
};

class FichaNotifier : public state::StateNotifier<FichasState>
{
public:
    FichaNotifier(std::shared_ptr<FichaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    QCoro::Task<void> getfichas(QString modelo);
    QCoro::Task<void> downloadFile(QString nombre);

private:
    std::shared_ptr<FichaRepository> m_repository;
    async::LatestRequest m_searches;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

// Auto-disposing; the home screen listens to it, so it outlives visits of the sheet screen.
extern const state::Provider<FichaNotifier> fichasProvider;

struct BusquedaFormState
{
    bool isPosting = false;
    QString modelo;

    [[nodiscard]] BusquedaFormState copyWith(std::optional<bool> isPosting = {},
                                             std::optional<QString> modelo = {}) const
    {
        // Each absent argument keeps its current value, so copyWith(true) changes only the posting
        // flag and leaves the model as typed.
        return BusquedaFormState {isPosting.value_or(this->isPosting),
                                  modelo ? std::move(*modelo) : this->modelo};
    }
};

class BusquedaFormnotifier : public state::StateNotifier<BusquedaFormState>
{
public:
    using Search = std::function<QCoro::Task<void>(QString)>;

    explicit BusquedaFormnotifier(Search getfichas);

    void onBusquedaChange(const QString &value);
    QCoro::Task<void> getFichas();

private:
    Search m_getfichas;
};

// Re-created with the new sheet holder whenever fichasProvider builds a new one.
extern const state::Provider<BusquedaFormnotifier> busquedaFormProvider;

} // namespace fichas
