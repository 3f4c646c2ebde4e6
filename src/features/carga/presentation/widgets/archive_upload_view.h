#pragma once

#include "core/async/fire_and_forget.h"
#include "core/state/provider.h"
#include "features/carga/presentation/widgets/archive_upload_panel.h"
#include "features/shared/widgets/state_messages.h"

#include <QVBoxLayout>

namespace carga {

// The body of an archive upload page, over the page's own pair of holders: the form holder
// starts the upload, the upload holder's messages go to the snack bar.
template<class FormNotifier, class Notifier> class ArchiveUploadView : public QWidget
{
public:
    ArchiveUploadView(state::ProviderContainer &container,
                      const state::Provider<FormNotifier> &formProvider,
                      const state::Provider<Notifier> &provider, QString what,
                      QWidget *parent = nullptr)
        : QWidget(parent)
        , m_form(container.watch(formProvider))
        , m_carga(container.watch(provider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ArchiveUploadPanel(
            [this, what] {
                // Not awaited: the holders finish the upload even if this page goes.
                async::fireAndForget(m_form->onCargaSubmit(), what);
            },
            this));
        m_carga.listenState([this](const typename Notifier::StateType &s) {
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    state::Watch<FormNotifier> m_form;
    state::Watch<Notifier> m_carga;
};

} // namespace carga
