/*
 * Implements the flyer gallery holder: paged loading, downloads and a downloading flag. create
 * starts the first page right away. Each later loadNextPage call appends the next flyers and moves
 * the offset, until an empty or failed page marks the end. Downloads read the saved token, ask the
 * repository for the named flyer and store the resulting error and success messages, leaving the
 * pages as they are.
 */
#include "features/fichas/presentation/providers/flyers_provider.h"

#include "core/async/fire_and_forget.h"
#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/shared/presentation/messages.h"

namespace fichas {

using namespace Qt::StringLiterals;

FlyerNotifier::FlyerNotifier(std::shared_ptr<FichaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(FlyerState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

std::shared_ptr<FlyerNotifier>
FlyerNotifier::create(std::shared_ptr<FichaRepository> repository,
                      std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
{
    auto notifier
        = std::make_shared<FlyerNotifier>(std::move(repository), std::move(keyValueStorageService));
    async::fireAndForget(notifier->loadNextPage(), u"loading the first flyer page"_s);
    return notifier;
}

QCoro::Task<void> FlyerNotifier::loadNextPage()
{
    // Checked on this before self is taken, so a refused call neither touches state nor suspends.
    if (state().isLoading || state().isLastPage)
        co_return;
    auto self = sharedSelf<FlyerNotifier>();
    // Marked before the first wait, so that calls while this page loads return at once.
    self->setState(self->state().copyWith({}, {}, true));
    QList<Flyer> page;
    try {
        auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
        const QString token = (co_await std::move(read)).value_or(QString());
        auto request
            = self->m_repository->getFlyersByPage(token, self->state().limit, self->state().offset);
        page = co_await std::move(request);
    } catch (...) {
        // Like any failed page: the end of the list. Paging must not stay "loading" for ever.
        page.clear();
    }
    // Copied after the wait, so download messages set meanwhile are kept.
    auto next = self->state();
    next.isLoading = false;
    if (page.isEmpty()) {
        next.isLastPage = true;
    } else {
        next.flyers.append(page);
        // The step is a fixed 10, matching the default limit, so after two pages the offset is 20.
        next.offset += 10;
        next.isLastPage = false;
    }
    self->setState(std::move(next));
}

QCoro::Task<void> FlyerNotifier::downloadFile(QString nombre)
{
    auto self = sharedSelf<FlyerNotifier>();
    // Both messages are cleared before the request, so the previous download's text is gone while
    // this one runs.
    self->setState(self->state().copyWith({}, {}, {}, {}, QString(), QString()));
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    auto outcome = shared::downloadMessages(
        [self, token, nombre] { return self->m_repository->downloadFlyers(token, nombre); });
    const shared::MessagePair messages = co_await std::move(outcome);
    auto next = self->state();
    next.errorMessage = messages.errorMessage;
    next.successMessage = messages.successMessage;
    self->setState(std::move(next));
}

void FlyerNotifier::setPosting(bool value)
{
    auto next = state();
    // Within this code, only this method writes isDonwloading; loading and downloading leave it as
    // it is.
    next.isDonwloading = value;
    setState(std::move(next));
}

const state::Provider<FlyerNotifier> flyersProvider = state::Provider<FlyerNotifier>::autoDispose(
    [](state::Ref &) {
        return FlyerNotifier::create(std::make_shared<FichaRepositoryImpl>(),
                                     std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "flyersProvider");

} // namespace fichas
