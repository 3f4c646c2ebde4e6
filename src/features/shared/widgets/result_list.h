#pragma once

#include <QList>
#include <QScrollArea>
#include <QUrl>

class QVBoxLayout;

namespace shared {

// What a result row shows of one entry.
struct ResultEntry
{
    QString nombre;
    QUrl previewUrl;
    friend bool operator==(const ResultEntry &, const ResultEntry &) = default;
};

// The vertically scrolling list of search results, one ResultRow per entry.
class ResultList : public QScrollArea
{
    Q_OBJECT
public:
    explicit ResultList(QWidget *parent = nullptr);

    // Rebuilds the rows only when the entries differ from those shown, so a new state record with
    // the same results (a download's message) keeps the loaded previews.
    void setEntries(const QList<ResultEntry> &entries);
    [[nodiscard]] const QList<ResultEntry> &entries() const { return m_entries; }

Q_SIGNALS:
    void downloadRequested(const QString &nombre);

private:
    QVBoxLayout *m_rows;
    QList<ResultEntry> m_entries;
};

} // namespace shared
