/*
 * A QTableView whose delegate draws a divider under every cell, paints plain cells without a
 * selection highlight, and centres a round-ended or icon button in each cell of an action column.
 * applyColumnModes sets the column widths again whenever the model resets, gains columns or
 * changes its header data: action and fixed columns get fixed widths, the rest stretch. One
 * geometry, buttonSize centred by actionRect, serves both painting and hit-testing in actionAt, so
 * only the drawn button reacts to the mouse. Mouse events keep m_pressed and m_hovered, which the
 * delegate reads through isPressed and isHovered. A release on the pressed button, or Enter or
 * Space on the current action cell, emits actionTriggered.
 */
#include "ui/data_table.h"

#include "ui/icons.h"
#include "ui/theme_data.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace ui {

using namespace Qt::StringLiterals;

namespace {

// 40 fits inside the 52-pixel row with 6 pixels above and below.
constexpr int buttonHeight = 40;
constexpr int iconSize = 18;
constexpr int cellPadding = 8;

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QFont buttonFont()
{
    return ui::font(14, QFont::Medium);
}

// Icon buttons are 40x40. Text buttons get 24 pixels of padding on each side, plus 26 for an icon:
// a text 60 wide with an icon gives 134x40.
QSize buttonSize(DataTable::ActionStyle style, const QString &text, bool hasIcon)
{
    if (style == DataTable::ActionStyle::icon)
        return {buttonHeight, buttonHeight};
    const int textWidth = QFontMetrics(buttonFont()).horizontalAdvance(text);
    return {textWidth + 48 + (hasIcon ? iconSize + 8 : 0), buttonHeight};
}

class Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(DataTable *table)
        : QStyledItemDelegate(table)
        , m_table(table)
    { }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Every cell gets the divider, action cells included; save and restore keep its pen from
        // leaking into the painting that follows.
        p->save();
        p->setPen(color(scheme().outlineVariant));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
        if (!m_table->isActionColumn(index.column())) {
            QStyleOptionViewItem plain = option;
            // With the selected state removed, no cell ever paints a selection highlight.
            plain.state &= ~QStyle::State_Selected;
            QStyledItemDelegate::paint(p, plain, index);
            return;
        }
        paintButton(p, option, index);
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Matches the fixed section size given to the vertical header.
        s.setHeight(DataTable::defaultRowHeight);
        return s;
    }

private:
    void paintButton(QPainter *p, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
    {
        const auto style = m_table->actionStyle(index.column());
        const bool isEnabled = index.flags().testFlag(Qt::ItemIsEnabled);
        // The ring needs the table itself to have focus and this cell to be current;
        // State_HasFocus alone is not enough.
        const bool focused = option.state.testFlag(QStyle::State_HasFocus) && m_table->hasFocus()
            && index == m_table->currentIndex();
        const QString text = index.data(Qt::DisplayRole).toString();
        const int code = index.data(DataTable::IconRole).toInt();
        const QRect r = m_table->actionRect(index);
        const auto &s = scheme();

        QColor fg;
        QColor bg = Qt::transparent;
        if (style == DataTable::ActionStyle::tonal) {
            // Disabled buttons use onSurface at 38% alpha for the content and 12% for the tonal
            // fill.
            fg = isEnabled ? color(s.onSecondaryContainer) : withAlpha(color(s.onSurface), 0.38);
            bg = isEnabled ? color(s.secondaryContainer) : withAlpha(color(s.onSurface), 0.12);
        } else {
            fg = isEnabled ? color(s.onSurfaceVariant) : withAlpha(color(s.onSurface), 0.38);
        }

        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF shapeRect = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        // A radius of half the height makes the ends fully round: a 40-pixel button inset to 39
        // gets a radius of 19.5.
        shape.addRoundedRect(shapeRect, shapeRect.height() / 2.0, shapeRect.height() / 2.0);
        p->fillPath(shape, bg);
        if (isEnabled) {
            const bool hovered = m_table->isHovered(index);
            const bool pressed = m_table->isPressed(index);
            // The overlay is 12% when pressed or when focused but not hovered, and 8% otherwise;
            // focused and hovered together gives 8%.
            if (hovered || pressed || focused)
                p->fillPath(shape, withAlpha(fg, pressed || (focused && !hovered) ? 0.12 : 0.08));
        }
        if (focused) {
            // Keyboard users must see which button Enter will press.
            p->setPen(QPen(color(s.primary), 2));
            p->drawPath(shape);
        }
        const qreal dpr = m_table->devicePixelRatioF();
        if (style == DataTable::ActionStyle::icon) {
            const int size = 24;
            // Code 0 means that IconRole is unset, and the icon button stays empty.
            if (code)
                p->drawPixmap(r.x() + (r.width() - size) / 2, r.y() + (r.height() - size) / 2,
                              iconPixmap(char16_t(code), size, fg, dpr));
        } else {
            p->setFont(buttonFont());
            p->setPen(fg);
            const int textWidth = QFontMetrics(buttonFont()).horizontalAdvance(text);
            // The icon and text are centred as a group: a text 60 wide with an icon totals 86, so
            // in a 134-wide button x starts 24 pixels in.
            const int total = (code ? iconSize + 8 : 0) + textWidth;
            int x = r.x() + (r.width() - total) / 2;
            if (code) {
                p->drawPixmap(x, r.y() + (r.height() - iconSize) / 2,
                              iconPixmap(char16_t(code), iconSize, fg, dpr));
                x += iconSize + 8;
            }
            p->drawText(QRect(x, r.y(), textWidth + 1, r.height()), Qt::AlignVCenter, text);
        }
        p->restore();
    }

    DataTable *m_table;
};

} // namespace

DataTable::DataTable(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new Delegate(this));
    setShowGrid(false);
    // Cells are only displayed; all interaction goes through the action buttons.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of moving between cells.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers mouseMoveEvent with no button held, which hover needs.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(ui::font(14));
    verticalHeader()->hide();
    // Every row has the same height: nothing measures rows, so a long list stays responsive.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight);
    horizontalHeader()->setFont(ui::font(14, QFont::Bold));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(defaultRowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A flat header like the rows below it, whatever the platform style draws.
    horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: %2; border: none;"
        u" border-bottom: 1px solid %3; padding-left: 4px; }"_s.arg(
            color(scheme().surface).name(), color(scheme().onSurface).name(),
            color(scheme().outlineVariant).name()));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color(scheme().surface));
    pal.setColor(QPalette::Text, color(scheme().onSurface));
    setPalette(pal);
}

void DataTable::setModel(QAbstractItemModel *model)
{
    // Drops this table's connections to the previous model, so its resets no longer reach
    // applyColumnModes.
    if (auto *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataTable::applyColumnModes);
        connect(model, &QAbstractItemModel::columnsInserted, this, &DataTable::applyColumnModes);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &DataTable::applyColumnModes);
    }
    // Runs once now, because a model that is already filled emits none of these signals.
    applyColumnModes();
}

void DataTable::setActionColumn(int column, ActionStyle style)
{
    // Inserting again for the same column replaces its style.
    m_actions.insert(column, style);
    applyColumnModes();
}

void DataTable::setFixedColumnWidth(int column, int width)
{
    m_fixedWidths.insert(column, width);
    applyColumnModes();
}

int DataTable::actionWidth(int column) const
{
    // A fixed width is used as given, without padding: setFixedColumnWidth(3, 120) gives 120.
    if (m_fixedWidths.contains(column))
        return m_fixedWidths.value(column);
    const ActionStyle style = actionStyle(column);
    // An icon column comes out as 40 + 16 = 56.
    int widest = buttonSize(style, {}, false).width();
    // The column must also fit its header text, measured in the header's bold font.
    if (style == ActionStyle::tonal && model()) {
        // The buttons of a column share one label in practice; the first row tells its width.
        const QModelIndex first = model()->index(0, column);
        if (first.isValid())
            widest = buttonSize(style, first.data().toString(), first.data(IconRole).toInt() != 0)
                         .width();
        widest = std::max(
            widest,
            QFontMetrics(horizontalHeader()->font())
                .horizontalAdvance(
                    model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
    // A tonal button 134 wide gives a column of 150.
    return widest + 2 * cellPadding;
}

void DataTable::applyColumnModes()
{
    if (!model())
        return;
    QHeaderView *header = horizontalHeader();
    // Columns in neither hash stretch; hash entries beyond columnCount() are kept but unused.
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (m_actions.contains(c) || m_fixedWidths.contains(c)) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c,
                                  m_actions.contains(c) ? actionWidth(c) : m_fixedWidths.value(c));
        } else {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
}

QRect DataTable::actionRect(const QModelIndex &index) const
{
    // visualRect is in viewport coordinates, so the button rect is too.
    const QRect cell = visualRect(index);
    const QSize size = buttonSize(actionStyle(index.column()), index.data().toString(),
                                  index.data(IconRole).toInt() != 0);
    return QRect(cell.x() + (cell.width() - size.width()) / 2,
                 cell.y() + (cell.height() - size.height()) / 2, size.width(), size.height());
}

bool DataTable::enabled(const QModelIndex &index)
{
    return index.isValid() && index.flags().testFlag(Qt::ItemIsEnabled);
}

QModelIndex DataTable::actionAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !isActionColumn(index.column()))
        return {};
    // A point in the cell's padding, outside the button, is not an action.
    return actionRect(index).contains(pos) ? index : QModelIndex();
}

void DataTable::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = actionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && enabled(index)) {
        // A persistent index, so the pressed cell keeps tracking its row when rows move.
        m_pressed = index;
        // The pressed cell becomes current, so Enter or Space continues from there.
        setCurrentIndex(index);
        setFocus(Qt::MouseFocusReason);
        viewport()->update(visualRect(index));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DataTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed.isValid()) {
        // Cleared before the signal, so the repaint shows the button released and a handler sees
        // nothing pressed.
        const QModelIndex pressed = m_pressed;
        m_pressed = QModelIndex();
        viewport()->update(visualRect(pressed));
        // Releasing elsewhere cancels the click; enabled is checked again because the flags may
        // change while the button is held.
        if (event->button() == Qt::LeftButton && actionAt(event->position().toPoint()) == pressed
            && enabled(pressed))
            Q_EMIT actionTriggered(pressed);
        // Accepted even when cancelled, because the press never reached QTableView either.
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void DataTable::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = actionAt(event->position().toPoint());
    // Disabled buttons get neither the hover overlay nor the hand cursor.
    const QModelIndex hovered = enabled(index) ? index : QModelIndex();
    if (hovered != m_hovered) {
        if (m_hovered.isValid())
            viewport()->update(visualRect(m_hovered));
        m_hovered = hovered;
        if (hovered.isValid())
            viewport()->update(visualRect(hovered));
        viewport()->setCursor(hovered.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QTableView::mouseMoveEvent(event);
}

void DataTable::leaveEvent(QEvent *event)
{
    if (m_hovered.isValid()) {
        viewport()->update(visualRect(m_hovered));
        m_hovered = QModelIndex();
        // Returns the viewport to the cursor it inherits.
        viewport()->unsetCursor();
    }
    QTableView::leaveEvent(event);
}

void DataTable::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    const QModelIndex current = currentIndex();
    // Only without modifiers; Shift+Enter and similar keys go on to QTableView.
    if (activates && event->modifiers() == Qt::NoModifier && enabled(current)
        && isActionColumn(current.column())) {
        Q_EMIT actionTriggered(current);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace ui
