#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/fichas/domain/entities/flyer.h"
#include "features/fichas/domain/repositories/ficha_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace fichas {

struct FlyerState
{
    bool isLastPage = false;
    int limit = 10;
    int offset = 0;
    bool isLoading = false;
    QList<Flyer> flyers;
    QString errorMessage;
    QString successMessage;
    bool isDonwloading = false;

    // The page size never changes, so it is not a parameter.
    [[nodiscard]] FlyerState
    copyWith(std::optional<bool> isLastPage = {}, std::optional<int> offset = {},
             std::optional<bool> isLoading = {}, std::optional<QList<Flyer>> flyers = {},
             std::optional<QString> errorMessage = {}, std::optional<QString> successMessage = {},
             std::optional<bool> isDonwloading = {}) const
    {
        FlyerState next = *this;
        next.isLastPage = isLastPage.value_or(next.isLastPage);
        next.offset = offset.value_or(next.offset);
        next.isLoading = isLoading.value_or(next.isLoading);
        if (flyers)
            next.flyers = std::move(*flyers);
        if (errorMessage)
            next.errorMessage = std::move(*errorMessage);
        if (successMessage)
            next.successMessage = std::move(*successMessage);
        next.isDonwloading = isDonwloading.value_or(next.isDonwloading);
        return next;
    }
};

// The flyer gallery's pages (ten flyers each, requested one at a time) and its download messages.
class FlyerNotifier : public state::StateNotifier<FlyerState>
{
public:
    FlyerNotifier(std::shared_ptr<FichaRepository> repository,
                  std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // A new holder that has already started loading the first page. (The load needs the holder's
    // shared ownership, which a constructor cannot give.)
    [[nodiscard]] static std::shared_ptr<FlyerNotifier>
    create(std::shared_ptr<FichaRepository> repository,
           std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // Requests the next page unless one is loading or the last page was reached.
    QCoro::Task<void> loadNextPage();
    QCoro::Task<void> downloadFile(QString nombre);
    void setPosting(bool value);

private:
    std::shared_ptr<FichaRepository> m_repository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

// Auto-disposing: leaving the gallery drops every page, the next visit starts at offset 0.
extern const state::Provider<FlyerNotifier> flyersProvider;

} // namespace fichas
