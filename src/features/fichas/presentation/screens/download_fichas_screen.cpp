#include "features/fichas/presentation/screens/download_fichas_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/presentation/providers/docs_provider.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/network_image.h"
#include "ui/snack_bar.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fichas {

using namespace Qt::StringLiterals;

namespace {

// Material search bar: a pill with a leading search button.
class SearchBar : public QWidget
{
public:
    SearchBar(const QString &hint, QWidget *parent)
        : QWidget(parent)
        , m_search(new ui::IconButton(ui::icons::search, u"Buscar"_s, this))
        , m_edit(new QLineEdit(this))
    {
        setFixedHeight(56);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 16, 0);
        layout->addWidget(m_search);
        m_edit->setFrame(false);
        m_edit->setFont(ui::font(16));
        m_edit->setPlaceholderText(hint);
        m_edit->setAccessibleName(u"Modelo a buscar"_s);
        m_edit->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
        layout->addWidget(m_edit, 1);
    }
    [[nodiscard]] ui::IconButton *searchButton() const { return m_search; }
    [[nodiscard]] QLineEdit *edit() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
        p.fillPath(pill, ui::color(ui::scheme().surfaceContainerHigh));
    }

private:
    ui::IconButton *m_search;
    QLineEdit *m_edit;
};

class FichaRow : public QWidget
{
public:
    FichaRow(const Ficha &ficha, std::function<void()> onDownload, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->setSpacing(16);
        auto *preview
            = new ui::NetworkImage(fichaPreviewUrl(ficha.preview), QSize(250, 250),
                                   u":/assets/images/no-image.png"_s, QSize(150, 150), this);
        preview->setAccessibleName(u"Vista previa de "_s + ficha.nombre);
        layout->addWidget(preview);
        auto *name = new QLabel(ficha.nombre, this);
        name->setFont(ui::font(16, QFont::Bold));
        name->setWordWrap(true);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(name, 1);
        auto *download = new ui::IconButton(ui::icons::fileDownload, u"Descargar"_s, this);
        download->setAccessibleName(u"Descargar "_s + ficha.nombre);
        connect(download, &QAbstractButton::clicked, this, std::move(onDownload));
        layout->addWidget(download);
    }
};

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
        m_searchBar = new SearchBar(u"Escribe el modelo a buscar y presiona Enter "_s, this);
        layout->addWidget(m_searchBar);
        connect(m_searchBar->edit(), &QLineEdit::textChanged, this,
                [this](const QString &text) { m_form->onBusquedaChange(text); });
        connect(m_searchBar->edit(), &QLineEdit::returnPressed, this, [this] { search(); });
        connect(m_searchBar->searchButton(), &QAbstractButton::clicked, this, [this] { search(); });

        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Not a Tab stop of its own: it scrolls to whichever download button Tab reaches.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget(scroll);
        m_rows = new QVBoxLayout(content);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        m_rows->addStretch(1);
        scroll->setWidget(content);
        layout->addWidget(scroll, 1);

        showList(m_fichas->state().fichas);
        m_fichas.listenState([this](const FichasState &s) {
            if (s.fichas != m_shown)
                showList(s.fichas);
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    void search()
    {
        // The form holder keeps itself alive while the search runs.
        async::fireAndForget(m_form->getFichas(), u"searching sheets"_s);
    }

    void showList(const QList<Ficha> &fichas)
    {
        m_shown = fichas;
        while (m_rows->count() > 1) {
            QLayoutItem *item = m_rows->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < fichas.size(); ++i) {
            const QString nombre = fichas[i].nombre;
            auto *row = new FichaRow(
                fichas[i],
                [this, nombre] {
                    // Not awaited: the holder finishes the download even if this screen goes.
                    async::fireAndForget(m_fichas->downloadFile(nombre), u"downloading a sheet"_s);
                },
                m_rows->parentWidget());
            m_rows->insertWidget(i, row);
        }
    }

    state::Watch<FichaNotifier> m_fichas;
    state::Watch<BusquedaFormnotifier> m_form;
    SearchBar *m_searchBar;
    QVBoxLayout *m_rows;
    QList<Ficha> m_shown;
};

} // namespace

DownloadFichasScreen::DownloadFichasScreen(state::ProviderContainer &container, QWidget *parent)
    : Scaffold(parent)
{
    auto *logout = new ui::IconButton(ui::icons::logout, u"Cerrar sesión"_s);
    auto auth = container.read(auth::authProvider);
    connect(logout, &QAbstractButton::clicked, this,
            [auth] { async::fireAndForget(auth->logout(), u"signing out"_s); });
    appBar()->addAction(logout);
    setBody(new FichasView(container, this));
}

} // namespace fichas
