/*
 * Lists a month's invoices in a table, below a drop-down for choosing the month. Choosing a month
 * asks the form notifier to load that month; the invoice notifier's state then fills the table
 * model, and each state change shows its message. PDF and XML cells are icon actions. The model
 * disables such a cell when downloadArguments yields nothing for the invoice, and disables the XML
 * cell also when hasXml is false. download() checks both conditions again before asking the form
 * notifier for the file. The screen's app bar carries a sign-out button that calls the auth
 * holder's logout.
 */
#include "features/fichas/presentation/screens/facturas_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/fichas/presentation/providers/facturas_form_provider.h"
#include "features/fichas/presentation/providers/facturas_provider.h"
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/data_table.h"
#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace fichas::facturas {

using namespace Qt::StringLiterals;

namespace {

// The enumerator order is the column order. columnCount must stay last, because it gives the
// number of columns (6) and bounds the titles array in headerData.
enum Column { factura, status, fecha, total, pdf, xml, columnCount };

// The invoices as rows. Texts are made when a cell is painted, so a long list
// costs no more than the invoices themselves.
class FacturasTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFacturas(const QList<Factura> &facturas)
    {
        // A full reset: views re-query every row, which is acceptable because the list is replaced
        // as a whole.
        beginResetModel();
        m_facturas = facturas;
        endResetModel();
    }
    [[nodiscard]] const QList<Factura> &facturas() const { return m_facturas; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent has no rows.
        return parent.isValid() ? 0 : int(m_facturas.size());
    }
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Column::columnCount;
    }

    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override
    {
        static const QString titles[]
            = {u"Factura"_s, u"Status"_s, u"Fecha"_s, u"Total"_s, u"PDF"_s, u"XML"_s};
        // Keeps the titles lookup within its six entries.
        if (orientation != Qt::Horizontal || section < 0 || section >= Column::columnCount)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return titles[section];
        case Qt::FontRole:
            return ui::font(16, QFont::Bold);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }

    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Disabled action cells return no flags at all, which the table shows as disabled and does
        // not trigger. Other cells are enabled but not selectable.
        if (!actionEnabled(index))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled;
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        // The row check guards against an index outlasting a shorter list.
        if (!index.isValid() || index.row() >= m_facturas.size())
            return {};
        const Factura &f = m_facturas[index.row()];
        const int column = index.column();
        // The PDF and XML columns answer from actionData for every role, so they never fall into
        // the text switch below.
        if (column == Column::pdf || column == Column::xml)
            return actionData(f, column, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return cellText(f, column);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole:
            return ui::font(16, QFont::Bold);
        default:
            return {};
        }
    }

private:
    static QString cellText(const Factura &f, int column)
    {
        switch (column) {
        case Column::factura:
            // The key and the number are joined untrimmed, so "A" and "123" give "A123". The
            // accessible names in actionData trim both.
            return f.claveFactura + f.numeroFactura;
        case Column::status:
            return statusText(f.statusFactura);
        case Column::fecha:
            return f.fechaAlta;
        case Column::total:
            return formatTotal(f.totalFactura);
        default:
            return {};
        }
    }

    // Non-action columns are always enabled. PDF needs download arguments; XML needs those
    // arguments and an XML file.
    [[nodiscard]] bool actionEnabled(const QModelIndex &index) const
    {
        if (index.column() != Column::pdf && index.column() != Column::xml)
            return true;
        const Factura &f = m_facturas[index.row()];
        if (!downloadArguments(f))
            return false;
        return index.column() == Column::pdf || hasXml(f);
    }

    [[nodiscard]] QVariant actionData(const Factura &f, int column, int role) const
    {
        const bool isPdf = column == Column::pdf;
        switch (role) {
        case Qt::DisplayRole:
            // No text is drawn; the table paints the glyph given for IconRole.
            return QString(); // icon only
        case ui::DataTable::IconRole:
            return int(isPdf ? ui::icons::pictureAsPdf : ui::icons::code);
        case Qt::AccessibleTextRole:
            return QString((isPdf ? u"Descargar PDF "_s : u"Descargar XML "_s)
                           + f.claveFactura.trimmed() + f.numeroFactura.trimmed());
        case Qt::ToolTipRole:
            // The tooltip explains a disabled cell only when the invoice date yields no download
            // arguments.
            if (!downloadArguments(f))
                return u"Fecha de factura no válida"_s;
            return isPdf ? u"Descargar PDF"_s : u"Descargar XML"_s;
        default:
            return {};
        }
    }

    QList<Factura> m_facturas;
};

class FacturasView : public QWidget
{
public:
    FacturasView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(facturasFormProvider))
        , m_facturas(container.watch(facturasProvider))
        , m_model(new FacturasTableModel(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 0);
        layout->setSpacing(16);

        auto *filter = new QHBoxLayout;
        filter->setSpacing(16);
        auto *label = new QLabel(u"Mes:"_s, this);
        label->setFont(ui::font(16, QFont::Bold));
        filter->addWidget(label);
        shared::CustomDropDownFormField::Options options;
        for (const MesOption &m : mesOptions())
            options.items.append({m.value, m.text});
        options.selectedValue = m_form->state().mes;
        // Called with the chosen month's value; the load itself runs in the form notifier.
        options.onChanged = [this](const QString &mes) {
            // The filter holder keeps itself alive while the load runs.
            async::fireAndForget(m_form->onMesChange(mes), u"loading invoices of a month"_s);
        };
        m_mes = new shared::CustomDropDownFormField(std::move(options), this);
        m_mes->comboBox()->setAccessibleName(u"Mes"_s);
        m_mes->setFixedWidth(240);
        filter->addWidget(m_mes);
        filter->addStretch(1);
        layout->addLayout(filter);

        m_table = new ui::DataTable(this);
        m_table->setModel(m_model);
        m_table->setActionColumn(Column::pdf, ui::DataTable::ActionStyle::icon);
        m_table->setActionColumn(Column::xml, ui::DataTable::ActionStyle::icon);
        m_table->setAccessibleName(u"Facturas"_s);
        layout->addWidget(m_table, 1);
        connect(m_table, &ui::DataTable::actionTriggered, this,
                [this](const QModelIndex &index) { download(index); });

        // The drop-down follows the filter holder, also the new one after a sign-in change.
        m_form.listenState([this](const BusquedaFormState &s) { m_mes->setSelectedValue(s.mes); },
                           true);
        m_facturas.listenState(
            [this](const FichasState &s) {
                // The model is reset only when the invoices actually differ. A state change that
                // carries only a message therefore keeps the scroll position.
                if (s.facturas != m_model->facturas()) {
                    m_model->setFacturas(s.facturas);
                    m_table->scrollToTop(); // a new month starts at its first invoice
                }
                shared::showStateMessage(this, s.errorMessage, s.successMessage);
            },
            true);
    }

private:
    void download(const QModelIndex &index)
    {
        // The model may have changed since the click, so the row is checked again.
        if (!index.isValid() || index.row() >= m_model->facturas().size())
            return;
        // Gives the month, day and name that the download requests need; it gives nothing when the
        // invoice's date cannot be used.
        const auto arguments = downloadArguments(m_model->facturas()[index.row()]);
        if (!arguments)
            return; // the cell is disabled; nothing can be requested without a date
        // Not awaited: the holders finish the download even if this screen goes.
        if (index.column() == Column::pdf)
            async::fireAndForget(
                m_form->onDonwLoadPdf(arguments->mes, arguments->dia, arguments->nombre),
                u"downloading an invoice PDF"_s);
        else if (index.column() == Column::xml && hasXml(m_model->facturas()[index.row()]))
            async::fireAndForget(
                m_form->onDonwLoadXml(arguments->mes, arguments->dia, arguments->nombre),
                u"downloading an invoice XML"_s);
    }

    state::Watch<BusquedaFormnotifier> m_form;
    state::Watch<FichaNotifier> m_facturas;
    FacturasTableModel *m_model;
    shared::CustomDropDownFormField *m_mes;
    ui::DataTable *m_table;
};

} // namespace

FacturasScreen::FacturasScreen(state::ProviderContainer &container, QWidget *parent)
    : Scaffold(parent)
{
    auto *logout = new ui::IconButton(ui::icons::logout, u"Cerrar sesión"_s);
    // The auth holder is read once and captured by value, so the button's lambda keeps it for the
    // screen's lifetime.
    auto auth = container.read(auth::authProvider);
    connect(logout, &QAbstractButton::clicked, this,
            [auth] { async::fireAndForget(auth->logout(), u"signing out"_s); });
    appBar()->addAction(logout);
    setBody(new FacturasView(container, this));
}

} // namespace fichas::facturas
