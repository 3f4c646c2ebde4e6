/*
 * Searches product images by model and lists the results with a download action on each. Each
 * keystroke updates the search form notifier, and Enter runs its search. The result list is
 * rebuilt from the image notifier's state every time that state changes, and each change also
 * shows that state's error or success message. A download request starts the image notifier's
 * download for the chosen name without awaiting it.
 */
#include "features/fichas/presentation/screens/donwload_images_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/presentation/providers/images_provider.h"
#include "features/shared/widgets/result_list.h"
#include "features/shared/widgets/search_bar.h"
#include "features/shared/widgets/sign_out_button.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"

#include <QVBoxLayout>

namespace fichas {

using namespace Qt::StringLiterals;

namespace {

class ImagenesView : public QWidget
{
public:
    explicit ImagenesView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_imagenes(container.watch(imagenesProvider))
        , m_form(container.watch(busquedaImagenFormProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 0);
        layout->setSpacing(8);
        // Only Enter searches here: the icon is a picture, not a button.
        auto *searchBar = new shared::SearchBar(u"Modelo a buscar: "_s,
                                                shared::SearchBar::SearchIcon::plain, this);
        layout->addWidget(searchBar);
        // Every edit reaches the form, so the search started on Enter uses the latest text.
        connect(searchBar, &shared::SearchBar::textChanged, this,
                [this](const QString &text) { m_form->onBusquedaChange(text); });
        connect(searchBar, &shared::SearchBar::submitted, this,
                [this] { async::fireAndForget(m_form->getFichas(), u"searching images"_s); });

        m_list = new shared::ResultList(this);
        connect(
            m_list, &shared::ResultList::downloadRequested, this, [this](const QString &nombre) {
                // Not awaited: the holder finishes the download even if this screen goes.
                async::fireAndForget(m_imagenes->downloadFile(nombre), u"downloading an image"_s);
            });
        layout->addWidget(m_list, 1);

        // The first fill shows no message; only later state changes, through the listener, show
        // one.
        showList(m_imagenes->state().imagenes);
        m_imagenes.listenState([this](const ImagesState &s) {
            showList(s.imagenes);
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    // Keeps the notifier's order. Each entry pairs the image name with the URL that
    // imagenPreviewUrl builds from its preview field.
    void showList(const QList<Imagen> &imagenes)
    {
        QList<shared::ResultEntry> entries;
        entries.reserve(imagenes.size());
        for (const Imagen &imagen : imagenes)
            entries.append({imagen.nombre, imagenPreviewUrl(imagen.preview)});
        m_list->setEntries(entries);
    }

    state::Watch<ImageNotifier> m_imagenes;
    state::Watch<BusquedaImagenFormnotifier> m_form;
    shared::ResultList *m_list;
};

} // namespace

DownloadImagesScreen::DownloadImagesScreen(state::ProviderContainer &container, QWidget *parent)
    : Scaffold(parent)
{
    appBar()->addAction(shared::signOutButton(container));
    setBody(new ImagenesView(container, this));
}

} // namespace fichas
