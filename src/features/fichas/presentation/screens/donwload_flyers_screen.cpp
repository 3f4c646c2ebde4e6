/*
 * Shows all flyers as a scrolling grid of square picture cells, each with a button that downloads
 * its flyer. FlyerGrid creates widgets only for the rows on screen plus one row at each side. As
 * the scroll value changes it re-binds pooled cells to other flyers and asks for the next page
 * near the end of the grid. FlyersView passes each new flyer list from the notifier into the grid
 * and starts the download coroutine for a clicked cell. DownloadInProgress keeps the notifier's
 * posting flag raised and the wait dialog open until that coroutine leaves its scope. Once the
 * dialog is closed, the result message is shown.
 */
#include "features/fichas/presentation/screens/donwload_flyers_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/fichas/infrastructure/datasources/ficha_datasource_impl.h"
#include "features/fichas/presentation/providers/flyers_provider.h"
#include "features/shared/widgets/sign_out_button.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/cached_picture.h"
#include "ui/modal_dialog.h"
#include "ui/picture_cache.h"
#include "ui/progress_indicator.h"
#include "ui/theme_data.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <vector>

namespace fichas {

using namespace Qt::StringLiterals;

namespace {

// Pixel metrics that side(), rowTop(), updateRange() and relayout() all derive from. With a 400 px
// viewport a cell side is (400 - 2*16 - 2*15) / 3 = 112 and a row step is 112 + 20 = 132.
constexpr int columns = 3;
constexpr int rowSpacing = 20;
constexpr int columnSpacing = 15;
constexpr int padding = 16;
// A further page is requested once the end of the grid is this close.
constexpr int nextPageDistance = 600;
// Decoded pictures kept beyond those on screen: a few screens' worth of cells.
constexpr qint64 pictureCacheBytes = 48 * 1024 * 1024;

// One flyer: its name in bold, its picture covering the room left, and "Descargar" below.
class FlyerCell : public QWidget
{
public:
    // The moved callback lives in the button's lambda and gets the name of whatever flyer the cell
    // holds when clicked. A pooled cell that is re-bound therefore needs no new connection.
    FlyerCell(ui::PictureCache &cache, std::function<void(const QString &)> onDownload,
              QWidget *parent)
        : QWidget(parent)
        , m_name(new QLabel(this))
        , m_picture(new ui::CachedPicture(cache, this))
        , m_download(new ui::FilledButton(u"Descargar"_s, this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        m_name->setFont(ui::font(16, QFont::Bold));
        m_name->setTextFormat(Qt::PlainText);
        layout->addWidget(m_name);
        layout->addWidget(m_picture, 1);
        m_download->setMinimumWidth(0);
        m_download->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(m_download);
        // m_flyer is read at click time, not at connect time, so this lambda stays correct across
        // bind() calls.
        connect(m_download, &QAbstractButton::clicked, this,
                [this, onDownload = std::move(onDownload)] { onDownload(m_flyer.nombre); });
    }

    // index is the flyer's position in the grid's list; the grid's focus handler uses it to scroll
    // this cell into view. Every text and the picture URL are reset here, because the cell may be
    // reused from a different flyer.
    void bind(int index, const Flyer &flyer)
    {
        m_index = index;
        m_flyer = flyer;
        showName();
        m_name->setToolTip(flyer.nombre);
        m_download->setAccessibleName(u"Descargar "_s + flyer.nombre);
        m_picture->setAccessibleName(u"Vista previa de "_s + flyer.nombre);
        m_picture->setUrl(flyerPreviewUrl(flyer.preview));
    }
    // Off screen: no picture held, no transfer kept alive.
    void unbind()
    {
        // -1 marks the cell as not bound to any flyer while it waits in the pool.
        m_index = -1;
        m_picture->clear();
    }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QAbstractButton *downloadButton() const { return m_download; }

protected:
    // The elided text depends on the width, so it is recomputed whenever the cell is resized.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        showName();
    }

private:
    void showName()
    {
        // One line, so that every cell keeps its square; the tooltip has the whole name.
        m_name->setText(
            m_name->fontMetrics().elidedText(m_flyer.nombre, Qt::ElideRight, qMax(0, width())));
    }

    int m_index = -1;
    Flyer m_flyer;
    QLabel *m_name;
    ui::CachedPicture *m_picture;
    ui::FilledButton *m_download;
};

// A grid of square cells, three to a row, of which only the rows on screen (and one more at each
// side) exist as widgets: cells are re-bound while scrolling, so a thousand flyers cost no more
// widgets or pictures than a screenful.
class FlyerGrid : public QAbstractScrollArea
{
public:
    FlyerGrid(std::function<void(const QString &)> onDownload, std::function<void()> onNearEnd,
              QWidget *parent)
        : QAbstractScrollArea(parent)
        , m_cache(pictureCacheBytes, u":/assets/images/no-image.png"_s, this)
        , m_onDownload(std::move(onDownload))
        , m_onNearEnd(std::move(onNearEnd))
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(u"Flyers"_s);
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(40);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            // Runs on every scroll step within the last 600 px, so onNearEnd can fire many times
            // in a row. For example, with a maximum of 2000 every value from 1400 up triggers it.
            if (value + nextPageDistance >= verticalScrollBar()->maximum())
                m_onNearEnd();
        });
    }

    void setFlyers(const QList<Flyer> &flyers)
    {
        // An identical list needs no re-binding; Flyer must be comparable for this check and for
        // the one below.
        if (flyers == m_flyers)
            return;
        // A new page only appends: cells whose flyer stays keep their picture and its transfer.
        for (auto it = m_bound.begin(); it != m_bound.end();) {
            // Keys are flyer indices. A bound cell survives only if the same flyer is still at the
            // same index, as is the case when a page is appended.
            if (it.key() < flyers.size() && flyers[it.key()] == m_flyers[it.key()]) {
                ++it;
            } else {
                release(it.value());
                it = m_bound.erase(it);
            }
        }
        m_flyers = flyers;
        // The range is updated before relayout: a smaller range can clamp the scroll value, and
        // relayout positions cells from that value.
        updateRange();
        relayout();
    }

    [[nodiscard]] ui::PictureCache &pictureCache() { return m_cache; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateRange();
        relayout();
    }
    // The deltas are ignored: relayout places every bound cell again from the current scroll
    // value.
    void scrollContentsBy(int, int) override { relayout(); }
    // Installed on each cell's download button in takeCell, so only those buttons reach this
    // filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A cell's button reached with the keyboard scrolls its cell into view.
        if (event->type() == QEvent::FocusIn)
            if (auto *cell = qobject_cast<QWidget *>(watched) ? cellOf(watched) : nullptr)
                ensureVisible(cell->index());
        return QAbstractScrollArea::eventFilter(watched, event);
    }

private:
    // qMax(1, ...) keeps the side positive in a very narrow viewport, so that relayout never
    // divides by a zero step.
    [[nodiscard]] int side() const
    {
        return qMax(1,
                    (viewport()->width() - 2 * padding - (columns - 1) * columnSpacing) / columns);
    }
    // Rounds up: 7 flyers give (7 + 2) / 3 = 3 rows, the last one holding a single cell.
    [[nodiscard]] int rowCount() const { return (int(m_flyers.size()) + columns - 1) / columns; }
    // Top of a row in content coordinates. For example, with side 112, rowTop(2) = 16 + 2*132 =
    // 280.
    [[nodiscard]] int rowTop(int row) const { return padding + row * (side() + rowSpacing); }

    void updateRange()
    {
        const int rows = rowCount();
        // rowTop(rows) is where a further row would start, so the trailing spacing is removed and
        // the bottom padding added. With 3 rows of side 112: 16 + 3*132 - 20 + 16 = 408. When the
        // content fits, the range collapses to 0.
        const int content = rows == 0 ? 0 : rowTop(rows) - rowSpacing + padding;
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
    }

    // Scrolls as little as possible: a row above the view is aligned to the top edge, and a row
    // below it to the bottom edge, each keeping the padding.
    void ensureVisible(int index)
    {
        const int top = rowTop(index / columns);
        const int value = verticalScrollBar()->value();
        if (top - padding < value)
            verticalScrollBar()->setValue(top - padding);
        else if (top + side() + padding > value + viewport()->height())
            verticalScrollBar()->setValue(top + side() + padding - viewport()->height());
    }

    // Linear search over the bound cells only, a few rows' worth. A pooled cell is never found
    // here.
    FlyerCell *cellOf(QObject *object) const
    {
        for (FlyerCell *cell : m_bound)
            if (cell->downloadButton() == object)
                return cell;
        return nullptr;
    }

    // Cells are never deleted; they stay children of the viewport and wait hidden in m_pool.
    // unbind() also clears the picture.
    void release(FlyerCell *cell)
    {
        cell->hide();
        cell->unbind();
        m_pool.push_back(cell);
    }

    void relayout()
    {
        const int cellSide = side();
        const int step = cellSide + rowSpacing;
        const int top = verticalScrollBar()->value();
        // The band includes one extra row on each side. For example, with step 132, scroll value
        // 500 and height 600: firstRow = 484/132 - 1 = 2 and lastRow = 1084/132 + 1 = 9, so
        // indices 6 to 29 (or to the last flyer) are bound.
        const int firstRow = qMax(0, (top - padding) / step - 1);
        const int lastRow = qMin(rowCount() - 1, (top + viewport()->height() - padding) / step + 1);
        const int first = firstRow * columns;
        // With no flyers, lastRow and last are both -1. Every bound cell is then released below,
        // and the bind loop does not run.
        const int last = qMin(int(m_flyers.size()) - 1, (lastRow + 1) * columns - 1);

        // Cells that left the band go back to the pool.
        for (auto it = m_bound.begin(); it != m_bound.end();) {
            if (it.key() < first || it.key() > last) {
                release(it.value());
                it = m_bound.erase(it);
            } else {
                ++it;
            }
        }
        FlyerCell *previous = nullptr;
        for (int i = first; i <= last; ++i) {
            // QMap::value gives nullptr for an index that has no cell yet.
            FlyerCell *cell = m_bound.value(i);
            if (!cell) {
                cell = takeCell();
                cell->bind(i, m_flyers[i]);
                m_bound.insert(i, cell);
            }
            const int row = i / columns;
            const int column = i % columns;
            // Positions are relative to the viewport, so the scroll value is subtracted. Scrolling
            // thus only moves the cells and re-binds the edges of the band.
            cell->setGeometry(padding + column * (cellSide + columnSpacing), rowTop(row) - top,
                              cellSide, cellSide);
            cell->show();
            // Tab order follows flyer order within the band, so the keyboard moves through the
            // cells in reading order.
            if (previous)
                QWidget::setTabOrder(previous->downloadButton(), cell->downloadButton());
            previous = cell;
        }
    }

    FlyerCell *takeCell()
    {
        if (!m_pool.empty()) {
            FlyerCell *cell = m_pool.back();
            m_pool.pop_back();
            return cell;
        }
        // The filter is installed once, when a cell is created, and pooled cells keep it. All
        // cells share the grid's picture cache.
        auto *cell = new FlyerCell(m_cache, m_onDownload, viewport());
        cell->downloadButton()->installEventFilter(this);
        return cell;
    }

    ui::PictureCache m_cache;
    std::function<void(const QString &)> m_onDownload;
    std::function<void()> m_onNearEnd;
    QList<Flyer> m_flyers;
    // Ordered by flyer index. Each bound cell is visible; each cell in m_pool is hidden and
    // unbound.
    QMap<int, FlyerCell *> m_bound;
    std::vector<FlyerCell *> m_pool;
};

// "Descargando": a spinner and "Por favor, espere...", no buttons; only the end of the download
// closes it.
ui::ModalDialog *showDownloadDialog(QWidget *parent)
{
    auto *dialog = new ui::ModalDialog(parent);
    dialog->setWindowTitle(u"Descargando"_s);
    // The dialog deletes itself once closed, which is why the download code holds it only through
    // a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto *title = new QLabel(u"Descargando"_s, dialog);
    title->setFont(ui::font(24));
    layout->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    auto *spinner = new ui::CircularProgressIndicator(dialog);
    spinner->setFixedSize(40, 40);
    row->addWidget(spinner);
    auto *wait = new QLabel(u"Por favor, espere..."_s, dialog);
    wait->setFont(ui::font(16));
    row->addWidget(wait, 1);
    layout->addLayout(row);
    // open() returns at once, so the caller can start the download while the dialog shows.
    dialog->open();
    return dialog;
}

// Whatever way the download ends (also by an exception), the flag drops and the dialog closes:
// the user has no other way to close it.
class DownloadInProgress
{
public:
    // Copying is deleted, so the posting flag is raised and dropped exactly once per download.
    DownloadInProgress(std::shared_ptr<FlyerNotifier> notifier, QPointer<ui::ModalDialog> dialog)
        : m_notifier(std::move(notifier))
        , m_dialog(std::move(dialog))
    {
        m_notifier->setPosting(true);
    }
    DownloadInProgress(const DownloadInProgress &) = delete;
    DownloadInProgress &operator=(const DownloadInProgress &) = delete;
    ~DownloadInProgress()
    {
        m_notifier->setPosting(false);
        // The QPointer is null if the dialog was already destroyed, for example together with its
        // parent view.
        if (m_dialog)
            m_dialog->done(QDialog::Accepted);
    }

private:
    std::shared_ptr<FlyerNotifier> m_notifier;
    QPointer<ui::ModalDialog> m_dialog;
};

// All arguments are taken by value so that they live in the coroutine frame. The dialog and the
// view are held as QPointers because either may be destroyed during the await.
QCoro::Task<void> downloadFromCell(std::shared_ptr<FlyerNotifier> notifier, QString nombre,
                                   QPointer<ui::ModalDialog> dialog, QPointer<QWidget> view)
{
    {
        // The inner scope ends the guard, and with it the dialog, before the message is shown.
        DownloadInProgress inProgress(notifier, dialog);
        auto download = notifier->downloadFile(nombre);
        co_await std::move(download);
    }
    // Shown once the dialog is gone, so that it is not hidden behind it.
    if (view)
        shared::showStateMessage(view, notifier->state().errorMessage,
                                 notifier->state().successMessage);
}

class FlyersView : public QWidget
{
public:
    explicit FlyersView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_flyers(container.watch(flyersProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Both callbacks capture this. The grid is a child of this view, so it cannot call them
        // after the view is gone.
        m_grid = new FlyerGrid(
            [this](const QString &nombre) { download(nombre); },
            [this] { async::fireAndForget(m_flyers->loadNextPage(), u"loading a flyer page"_s); },
            this);
        layout->addWidget(m_grid);
        // Shows the list already loaded; the listener below covers later changes.
        m_grid->setFlyers(m_flyers->state().flyers);
        m_flyers.listenState([this](const FlyerState &s) { m_grid->setFlyers(s.flyers); });
    }

private:
    void download(const QString &nombre)
    {
        // The dialog is parented to this view and closed by the DownloadInProgress guard inside
        // downloadFromCell.
        QPointer<ui::ModalDialog> dialog = showDownloadDialog(this);
        async::fireAndForget(
            downloadFromCell(m_flyers.get(), nombre, dialog, QPointer<QWidget>(this)),
            u"downloading a flyer"_s);
    }

    state::Watch<FlyerNotifier> m_flyers;
    FlyerGrid *m_grid;
};

} // namespace

DownloadFlyersScreen::DownloadFlyersScreen(state::ProviderContainer &container, QWidget *parent)
    : Scaffold(parent)
{
    appBar()->addAction(shared::signOutButton(container));
    setBody(new FlyersView(container, this));
}

} // namespace fichas
