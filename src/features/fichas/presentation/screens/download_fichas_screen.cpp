/*
 * Searches technical sheets by model and lists them with a download action on each. Text edits go
 * to the search form notifier, and submitting runs its search. The sheet notifier's state fills
 * the result list, and each state change also shows its error or success message. A download
 * request starts the sheet notifier's download for that name, and this view does not wait for it.
 */
#include "features/fichas/presentation/screens/download_fichas_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/presentation/providers/docs_provider.h"
#include "features/shared/widgets/result_list.h"
#include "features/shared/widgets/search_bar.h"
#include "features/shared/widgets/sign_out_button.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"

#include <QVBoxLayout>

namespace fichas {

using namespace Qt::StringLiterals;

namespace {

class FichasView : public QWidget
{
public:
    explicit FichasView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_fichas(container.watch(fichasProvider))
        , m_form(container.watch(busquedaFormProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 0);
        layout->setSpacing(8);
        auto *searchBar = new shared::SearchBar(u"Escribe el modelo a buscar y presiona Enter "_s,
                                                shared::SearchBar::SearchIcon::button, this);
        layout->addWidget(searchBar);
        // Every edit reaches the form, so a later submit searches the current text.
        connect(searchBar, &shared::SearchBar::textChanged, this,
                [this](const QString &text) { m_form->onBusquedaChange(text); });
        connect(searchBar, &shared::SearchBar::submitted, this, [this] {
            // The form holder keeps itself alive while the search runs.
            async::fireAndForget(m_form->getFichas(), u"searching sheets"_s);
        });

        m_list = new shared::ResultList(this);
        connect(m_list, &shared::ResultList::downloadRequested, this,
                [this](const QString &nombre) {
                    // Not awaited: the holder finishes the download even if this screen goes.
                    async::fireAndForget(m_fichas->downloadFile(nombre), u"downloading a sheet"_s);
                });
        layout->addWidget(m_list, 1);

        // Shows the current results at once without a message; the listener handles later changes
        // and their messages.
        showList(m_fichas->state().fichas);
        m_fichas.listenState([this](const FichasState &s) {
            showList(s.fichas);
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    // Keeps the notifier's order. Each entry pairs the sheet name with the URL that
    // fichaPreviewUrl builds from its preview field.
    void showList(const QList<Ficha> &fichas)
    {
        QList<shared::ResultEntry> entries;
        entries.reserve(fichas.size());
        for (const Ficha &ficha : fichas)
            entries.append({ficha.nombre, fichaPreviewUrl(ficha.preview)});
        m_list->setEntries(entries);
    }

    state::Watch<FichaNotifier> m_fichas;
    state::Watch<BusquedaFormnotifier> m_form;
    shared::ResultList *m_list;
};

} // namespace

DownloadFichasScreen::DownloadFichasScreen(state::ProviderContainer &container, QWidget *parent)
    : Scaffold(parent)
{
    appBar()->addAction(shared::signOutButton(container));
    setBody(new FichasView(container, this));
}

} // namespace fichas
