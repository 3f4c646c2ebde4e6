#pragma once

#include "core/async/latest_request.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/fichas/domain/entities/imagen.h"
#include "features/fichas/domain/repositories/ficha_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace fichas {

struct ImagesState
{
    QList<Imagen> imagenes;
    QString errorMessage;
    QString successMessage;

    // Both messages are always given: every change sets them.
    [[nodiscard]] ImagesState copyWith(QString errorMessage, QString successMessage,
                                       std::optional<QList<Imagen>> imagenes = {}) const
    {
        return ImagesState {imagenes ? std::move(*imagenes) : this->imagenes,
                            std::move(errorMessage), std::move(successMessage)};
    }
};

class ImageNotifier : public state::StateNotifier<ImagesState>
{
public:
    ImageNotifier(std::shared_ptr<FichaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    QCoro::Task<void> getImagenes(QString modelo);
    QCoro::Task<void> downloadFile(QString nombre);

private:
    std::shared_ptr<FichaRepository> m_repository;
    async::LatestRequest m_searches;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

// Auto-disposing; only the image screen watches it, so leaving that screen discards the results.
extern const state::Provider<ImageNotifier> imagenesProvider;

struct BusquedaImagenFormState
{
    bool isPosting = false;
    QString modelo;

    [[nodiscard]] BusquedaImagenFormState copyWith(std::optional<bool> isPosting = {},
                                                   std::optional<QString> modelo = {}) const
    {
        return BusquedaImagenFormState {isPosting.value_or(this->isPosting),
                                        modelo ? std::move(*modelo) : this->modelo};
    }
};

class BusquedaImagenFormnotifier : public state::StateNotifier<BusquedaImagenFormState>
{
public:
    using Search = std::function<QCoro::Task<void>(QString)>;

    explicit BusquedaImagenFormnotifier(Search getImagenes);

    void onBusquedaChange(const QString &value);
    // Runs an image search; it bears the name of the sheet form's search.
    QCoro::Task<void> getFichas();

private:
    Search m_getImagenes;
};

// Re-created with the new image holder whenever imagenesProvider builds a new one.
extern const state::Provider<BusquedaImagenFormnotifier> busquedaImagenFormProvider;

} // namespace fichas
