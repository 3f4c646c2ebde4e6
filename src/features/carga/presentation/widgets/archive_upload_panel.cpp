/*
 * Lays out the shared body of the archive upload pages and fills in their frame. The panel centres
 * a column that holds the upload button and the Spanish instructions. The button only invokes the
 * callback it was given, so whoever builds the panel decides what submitting does. setUpUploadPage
 * sets a page's title, adds a sign-out action bound to the auth holder read at setup, and installs
 * the side menu.
 */
#include "features/carga/presentation/widgets/archive_upload_panel.h"

#include "core/async/fire_and_forget.h"
#include "core/state/provider.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/shared/widgets/side_menu.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace carga {

using namespace Qt::StringLiterals;

namespace {

// Every instruction line gets the same look: a small font, centred, wrapped, and shown as plain
// text so that markup-like characters in the text are displayed literally.
QLabel *instruction(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ui::font(12));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ArchiveUploadPanel::ArchiveUploadPanel(std::function<void()> onSubmit, QWidget *parent)
    : QWidget(parent)
{
    // Lines of readable length on a wide window: the column is centred and at most this wide.
    constexpr int columnWidth = 900;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *column = new QWidget(this);
    column->setMaximumWidth(columnWidth);
    // The column has weight 100 and each side stretch has weight 1, so the column takes nearly all
    // the width until it reaches columnWidth. Beyond that the two stretches absorb the rest and
    // keep the column centred.
    outer->addStretch(1);
    outer->addWidget(column, 100);
    outer->addStretch(1);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The matching stretch added at the end balances this one, so the button and text sit
    // vertically centred.
    layout->addStretch(1);

    auto *button = new ui::TonalButton(u"Subir Archivos"_s, column);
    button->setLeadingIcon(ui::icons::upload);
    // The callback is moved into the connection. Because this panel is the context object, the
    // connection ends when the panel is destroyed.
    connect(button, &QAbstractButton::clicked, this, std::move(onSubmit));
    layout->addWidget(button, 0, Qt::AlignHCenter);

    layout->addSpacing(15);
    layout->addWidget(instruction(
        u"Por favor, asegurate de que los archivos a cargar sean exclusivamente en formato PDF. "
        u"Para proceder con la carga, sigue los siguientes pasos:"_s,
        column));
    layout->addSpacing(10);
    for (const QString &step :
         {u"1. Reune todos los archivos PDF que deseas subir."_s,
          u"2. Comprime estos archivos en una carpeta ZIP."_s,
          u"3. Asegurate de que el archivo ZIP contenga únicamente documentos "
          u"en formato PDF."_s,
          u"4. Sube el archivo ZIP utilizando el boton de carga"_s})
        layout->addWidget(instruction(step, column));
    layout->addSpacing(10);
    layout->addWidget(instruction(u"Nota: No se aceptarán otros formatos de archivo ni archivos "
                                  u"fuera de la carpeta ZIP."_s,
                                  column));
    layout->addWidget(instruction(
        u"Nota: Cuando desee actualizar los archivos de un modelo, asegúrese de que el nuevo "
        u"archivo cargado tenga el mismo nombre que el archivo original. Esto es crucial para que "
        u"el sistema reconozca la actualización y no cree un nuevo archivo separado"_s,
        column));
    layout->addStretch(1);
}

void setUpUploadPage(ui::Scaffold &page, const QString &title, state::ProviderContainer &container,
                     routing::Router &router)
{
    page.appBar()->setTitle(title);
    auto *logout = new ui::IconButton(ui::icons::logout, u"Cerrar sesión"_s);
    // The auth holder is read once, when the page is set up, and the lambda captures it by value,
    // so every click uses that same instance.
    auto auth = container.read(auth::authProvider);
    // The page is the connection's context, so clicks stop reaching the lambda once the page is
    // destroyed; the logout task is not awaited.
    QObject::connect(logout, &QAbstractButton::clicked, &page,
                     [auth] { async::fireAndForget(auth->logout(), u"signing out"_s); });
    page.appBar()->addAction(logout);
    page.setDrawer(new shared::SideMenu(router));
}

} // namespace carga
