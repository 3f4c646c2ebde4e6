/*
 * Builds the flyer administration page: a scaffold with a title and side menu whose body shows an
 * upload button over a table of flyers, with a delete action per row. The view watches two
 * holders: the flyer holder for the list and outcome messages, and the form holder for the posting
 * flag and the upload and delete actions, which forward to the same flyer holder. The table model
 * is refilled from the flyer state only when the list changed, and each upload or deletion outcome
 * is shown once by tracking the outcomes counter.
 */
#include "features/carga/presentation/screens/carga_fly_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/carga/presentation/providers/carga_fly_form_provider.h"
#include "features/carga/presentation/providers/carga_fly_provider.h"
#include "features/shared/widgets/side_menu.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/confirm_dialog.h"
#include "ui/data_table.h"
#include "ui/icons.h"
#include "ui/progress_indicator.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVBoxLayout>

namespace carga::flyers {

using namespace Qt::StringLiterals;

namespace {

// "Nombre" | "Eliminar": one row per flyer, in the server's order.
class FlyersTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFlyers(const QList<Flyer> &flyers)
    {
        // A full reset is used because a new list can differ in length and order anywhere.
        beginResetModel();
        m_flyers = flyers;
        endResetModel();
    }
    [[nodiscard]] const QList<Flyer> &flyers() const { return m_flyers; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: children of any valid index have no rows.
        return parent.isValid() ? 0 : int(m_flyers.size());
    }
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        // Stale or out-of-range indexes give an empty value instead of reading past the list.
        if (!index.isValid() || index.row() >= m_flyers.size())
            return {};
        const QString &nombre = m_flyers[index.row()].nombre;
        if (index.column() == 0)
            return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? QVariant(nombre)
                                                                             : QVariant();
        // The second column is the delete action, giving its text, its icon, and accessible text
        // and a tooltip naming the flyer, as in "Eliminar promo".
        switch (role) {
        case Qt::DisplayRole:
            return u"Eliminar"_s;
        case ui::DataTable::IconRole:
            return int(ui::icons::deleteIcon);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return QString(u"Eliminar "_s + nombre);
        default:
            return {};
        }
    }
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Any section other than 0 is labelled Eliminar.
        return section == 0 ? u"Nombre"_s : u"Eliminar"_s;
    }

private:
    QList<Flyer> m_flyers;
};

// The upload button (or the progress while an upload runs) above the table of flyers.
class UsersView : public QWidget
{
public:
    // Watching the form provider also keeps the flyer holder alive through the form's bound
    // lambdas.
    UsersView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(cargaFlyFormProvider))
        , m_carga(container.watch(cargaFlyProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(10);

        m_upload = new ui::TonalButton(u"Subir Flyers"_s, this);
        m_upload->setLeadingIcon(ui::icons::uploadFile);
        connect(m_upload, &QAbstractButton::clicked, this, [this] { uploadFlyers(); });
        layout->addWidget(m_upload, 0, Qt::AlignHCenter);
        m_progress = new ui::CircularProgressIndicator(this);
        m_progress->setAccessibleName(u"Subiendo flyers"_s);
        // The progress indicator starts hidden until showPosting swaps it with the button.
        m_progress->hide();
        layout->addWidget(m_progress, 0, Qt::AlignHCenter);

        m_model = new FlyersTableModel(this);
        m_table = new ui::DataTable(this);
        m_table->setModel(m_model);
        m_table->setActionColumn(1, ui::DataTable::ActionStyle::tonal);
        m_table->setAccessibleName(u"Flyers"_s);
        connect(m_table, &ui::DataTable::actionTriggered, this, [this](const QModelIndex &index) {
            // The row is checked against the current model before its name is read.
            if (index.row() < m_model->flyers().size())
                showDeleteConfirmationDialog(m_model->flyers()[index.row()].nombre);
        });
        layout->addWidget(m_table, 1);

        // A new holder has started one load already; showing the page asks for one more.
        async::fireAndForget(m_carga->getFlyers(), u"loading the flyer list"_s);

        // Outcomes recorded before this page was shown are not this page's to show.
        m_outcomesShown = m_carga->state().outcomes;
        m_form.listenState([this](const CargaFormState &s) { showPosting(s.isPosting); }, true);
        m_carga.listenState(
            [this](const CargaState &s) {
                // Comparing the lists skips a model reset when only the messages or the counter
                // changed.
                if (s.archivos != m_model->flyers())
                    m_model->setFlyers(s.archivos);
                // A list reload leaves outcomes unchanged, so only a new upload or deletion
                // outcome shows a message.
                if (s.outcomes != m_outcomesShown) {
                    m_outcomesShown = s.outcomes;
                    shared::showStateMessage(this, s.errorMessage, s.successMessage);
                }
            },
            true);
    }

private:
    void showPosting(bool posting)
    {
        // Keyboard focus waits on the view while the button is away, and goes back to it after,
        // instead of jumping into the table.
        if (posting && m_upload->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_upload->setVisible(!posting);
        m_progress->setVisible(posting);
        if (!posting && hasFocus())
            m_upload->setFocus(Qt::OtherFocusReason);
    }

    void uploadFlyers()
    {
        // The progress stands in for the button until the upload and its reload have finished;
        // the form holder goes on (and is ignored) if the page is left meanwhile.
        auto run = [](std::shared_ptr<CargaFormNotifier> form) -> QCoro::Task<void> {
            form->setPosting(true);
            try {
                co_await form->carga();
            } catch (...) {
                // The flag is cleared on failure too, and the exception is rethrown so
                // fireAndForget still receives it.
                form->setPosting(false);
                throw;
            }
            form->setPosting(false);
        };
        // run takes the holder by value, so its shared pointer lives in the coroutine frame rather
        // than in the view.
        async::fireAndForget(run(m_form.get()), u"uploading a flyer archive"_s);
    }

    void showDeleteConfirmationDialog(const QString &nombre)
    {
        // The confirm callback captures the holder and a copy of the name, not the view, so it
        // does not depend on the row still existing.
        auto form = m_form.get();
        ui::showConfirmDialog(
            this, u"Confirmar Eliminacion"_s, u"¿Estas seguro de eliminar el flyer?"_s,
            u"Eliminar"_s, [form, nombre] {
                async::fireAndForget(form->onDeletepress(nombre), u"deleting a flyer"_s);
            });
    }

    state::Watch<CargaFormNotifier> m_form;
    state::Watch<CargaNotifier> m_carga;
    ui::TonalButton *m_upload;
    ui::CircularProgressIndicator *m_progress;
    ui::DataTable *m_table;
    FlyersTableModel *m_model;
    quint64 m_outcomesShown = 0;
};

} // namespace

CargaFlyScreen::CargaFlyScreen(state::ProviderContainer &container, routing::Router &router,
                               QWidget *parent)
    : Scaffold(parent)
{
    appBar()->setTitle(u"Carga de flyers"_s);
    // The drawer holds the side menu built with the router, and the body is the flyer view on the
    // given container.
    setDrawer(new shared::SideMenu(router));
    setBody(new UsersView(container, this));
}

} // namespace carga::flyers
