/*
 * Holds a vertical layout of ResultRow widgets inside a resizable scroll area and rebuilds the
 * rows when it is given a different entry list. Each row's download click is re-emitted with that
 * entry's nombre, and a trailing stretch keeps the rows packed at the top.
 */
#include "features/shared/widgets/result_list.h"

#include "features/shared/widgets/result_row.h"

#include <QVBoxLayout>

namespace shared {

ResultList::ResultList(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own: it scrolls to whichever download button Tab reaches.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(this);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays the last item: setEntries removes everything before it and inserts new
    // rows ahead of it.
    m_rows->addStretch(1);
    setWidget(content);
}

void ResultList::setEntries(const QList<ResultEntry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        // Deleting the widget destroys the row along with its loaded preview; the layout item is
        // deleted separately.
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto *row = new ResultRow(entries[i].previewUrl, entries[i].nombre, widget());
        connect(row, &ResultRow::downloadRequested, this,
                [this, nombre = entries[i].nombre] { Q_EMIT downloadRequested(nombre); });
        m_rows->insertWidget(i, row);
    }
}

} // namespace shared
