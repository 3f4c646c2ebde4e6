#pragma once

#include <QWidget>

#include <functional>

namespace routing {
class Router;
}
namespace state {
class ProviderContainer;
}
namespace ui {
class Scaffold;
}

namespace carga {

// The body both archive upload pages share: the "Subir Archivos" button above the instructions,
// centred in the page. The button stays enabled while an upload runs.
class ArchiveUploadPanel : public QWidget
{
    Q_OBJECT
public:
    ArchiveUploadPanel(std::function<void()> onSubmit, QWidget *parent = nullptr);
};

// The frame of the upload pages: the title, the sign-out button and the side menu.
void setUpUploadPage(ui::Scaffold &page, const QString &title, state::ProviderContainer &container,
                     routing::Router &router);

} // namespace carga
