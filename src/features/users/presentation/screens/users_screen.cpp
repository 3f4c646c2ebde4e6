/*
 * Shows every user in a table and turns row actions into navigation or deletion. UsersTableModel
 * keeps its own copy of the users notifier's list and exposes six columns; the last two are action
 * cells drawn by DataTable. UsersView fills the model from the current state and replaces the list
 * on every state change. It also asks the notifier to reload on each opening. An "Editar" cell
 * pushes "/users/<id>", and an "Eliminar" cell asks for confirmation before starting deleteUser.
 * UsersScreen wraps the view with a title, the side menu and a drawer button.
 */
#include "features/users/presentation/screens/users_screen.h"

#include "core/async/fire_and_forget.h"
#include "core/routing/router.h"
#include "features/shared/widgets/side_menu.h"
#include "features/users/presentation/providers/users_provider.h"
#include "features/users/presentation/widgets/user_form_parts.h"
#include "ui/app_bar.h"
#include "ui/confirm_dialog.h"
#include "ui/data_table.h"
#include "ui/icons.h"

#include <QAbstractTableModel>
#include <QVBoxLayout>

namespace users {

using namespace Qt::StringLiterals;

namespace {

// The enum order is the column order. columnCount comes last, so it equals the number of real
// columns, six.
enum Column { clave, email, nombre, perfil, editar, eliminar, columnCount };

// The users as the holder has them, one row each, in the server's order.
class UsersTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset instead of row inserts: attached views discard every index and selection on
    // each new list.
    void setUsers(QList<User> users)
    {
        beginResetModel();
        m_users = std::move(users);
        endResetModel();
    }
    [[nodiscard]] const User &userAt(int row) const { return m_users.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows or columns.
        return parent.isValid() ? 0 : static_cast<int>(m_users.size());
    }
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Column::columnCount;
    }

    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case clave:
            return u"Clave"_s;
        case email:
            return u"Email"_s;
        case nombre:
            return u"Nombre"_s;
        case perfil:
            return u"Perfil"_s;
        default:
            return QString();
        }
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        // Rejects rows past the current list, which can happen with an index taken before a reset.
        if (!index.isValid() || index.row() >= m_users.size())
            return {};
        const User &user = m_users.at(index.row());
        const int column = index.column();
        // Action cells give a label, an icon id for DataTable's IconRole, and a tooltip or
        // accessible text such as "Eliminar a " followed by the row's email.
        if (column == editar || column == eliminar) {
            const bool edit = column == editar;
            switch (role) {
            case Qt::DisplayRole:
                return edit ? u"Editar"_s : u"Eliminar"_s;
            case ui::DataTable::IconRole:
                return static_cast<int>(edit ? ui::icons::edit : ui::icons::deleteIcon);
            case Qt::AccessibleTextRole:
            case Qt::ToolTipRole:
                return QString((edit ? u"Editar a "_s : u"Eliminar a "_s) + user.email);
            default:
                return {};
            }
        }
        // Data columns answer only display and accessible text, so a screen reader reads the same
        // value that is shown.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        switch (column) {
        case clave:
            // The id is shown as decimal text, e.g. 17 becomes "17".
            return QString::number(user.id);
        case email:
            return user.email;
        case nombre:
            return user.nombre;
        case perfil:
            return user.role; // as stored: no label for the profile here
        default:
            return {};
        }
    }

private:
    QList<User> m_users;
};

class UsersView : public QWidget
{
public:
    UsersView(state::ProviderContainer &container, routing::Router &router, QWidget *parent)
        : QWidget(parent)
        , m_users(container.watch(usersProvider))
        , m_router(&router)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        // The model is parented to the view, so it is deleted with it.
        m_model = new UsersTableModel(this);
        m_table = new ui::DataTable(this);
        m_table->setModel(m_model);
        // Columns 4 and 5 become buttons; pressing one emits actionTriggered with that cell's
        // index.
        m_table->setActionColumn(editar, ui::DataTable::ActionStyle::tonal);
        m_table->setActionColumn(eliminar, ui::DataTable::ActionStyle::tonal);
        m_table->setAccessibleName(u"Usuarios"_s);
        layout->addWidget(m_table);
        connect(m_table, &ui::DataTable::actionTriggered, this,
                [this](const QModelIndex &index) { onAction(index); });

        // Fills the table from the state already held, so it is not empty until the next change.
        m_model->setUsers(m_users->state().users);
        // The list shows no messages: the edit screen shows them while it is open.
        m_users.listenState([this](const UsersState &s) { m_model->setUsers(s.users); });
        // A fresh holder already loads; this visit asks once more, as every opening does.
        async::fireAndForget(m_users->getUsers(), u"loading the users"_s);
    }

private:
    void onAction(const QModelIndex &index)
    {
        // Ignores indexes outside the current list.
        if (!index.isValid() || index.row() >= m_model->rowCount())
            return;
        // The id is read from the row at click time. Example: row 2 holding id 17 on "Editar"
        // pushes "/users/17".
        const qint64 id = m_model->userAt(index.row()).id;
        if (index.column() == editar)
            m_router->push(u"/users/"_s + QString::number(id));
        else if (index.column() == eliminar)
            showDeleteConfirmationDialog(id);
    }

    void showDeleteConfirmationDialog(qint64 id)
    {
        // The callback captures this notifier and the id, not the view, so it does not reach back
        // into this widget when it runs.
        auto holder = m_users.get();
        ui::showConfirmDialog(
            this, u"Confirmar Eliminacion"_s, u"¿Estas seguro de eliminar al usuario?"_s,
            u"Eliminar"_s, [holder, id] {
                // Not awaited: the table changes when the reloaded list comes.
                async::fireAndForget(holder->deleteUser(id), u"deleting a user"_s);
            });
    }

    state::Watch<UsersNotifier> m_users;
    routing::Router *m_router;
    UsersTableModel *m_model;
    ui::DataTable *m_table;
};

} // namespace

UsersScreen::UsersScreen(state::ProviderContainer &container, routing::Router &router,
                         QWidget *parent)
    : Scaffold(parent)
{
    appBar()->setTitle(u"Usuarios"_s);
    setDrawer(new shared::SideMenu(router));
    addDrawerButton(this);
    setBody(new UsersView(container, router, this));
}

} // namespace users
