#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QTableView>

namespace ui {

// A model/view table in the product's look: bold header from the model's headerData, rows with a
// divider and no grid, columns stretched to the width. Action columns paint a button in each cell.
//
// For an action column the model answers: Qt::DisplayRole = the button's text ("" for an
// icon-only button), DataTable::IconRole = a Material Icons code point (int) or nothing,
// Qt::AccessibleTextRole = the accessible name, Qt::ToolTipRole = the tooltip. A cell whose
// flags() lack Qt::ItemIsEnabled shows its button disabled, and the button does nothing.
class DataTable : public QTableView
{
    Q_OBJECT
public:
    static constexpr int IconRole = Qt::UserRole + 1;
    static constexpr int defaultRowHeight = 52;
    enum class ActionStyle { icon, tonal };

    explicit DataTable(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setActionColumn(int column, ActionStyle style);
    // A column of fixed width (action columns get their button's width by default).
    void setFixedColumnWidth(int column, int width);

    [[nodiscard]] bool isActionColumn(int column) const { return m_actions.contains(column); }
    [[nodiscard]] ActionStyle actionStyle(int column) const
    {
        return m_actions.value(column, ActionStyle::icon);
    }
    // Where the button of an action cell is drawn, in viewport coordinates.
    [[nodiscard]] QRect actionRect(const QModelIndex &index) const;
    [[nodiscard]] bool isHovered(const QModelIndex &index) const { return index == m_hovered; }
    [[nodiscard]] bool isPressed(const QModelIndex &index) const { return index == m_pressed; }

Q_SIGNALS:
    // A click on an enabled action cell, or Enter / Space while it has the focus.
    void actionTriggered(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyColumnModes();
    [[nodiscard]] int actionWidth(int column) const;
    [[nodiscard]] QModelIndex actionAt(const QPoint &pos) const;
    [[nodiscard]] static bool enabled(const QModelIndex &index);

    QHash<int, ActionStyle> m_actions;
    QHash<int, int> m_fixedWidths;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_pressed;
};

} // namespace ui
