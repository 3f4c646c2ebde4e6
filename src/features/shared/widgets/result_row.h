#pragma once

#include <QUrl>
#include <QWidget>

namespace shared {

// One search result: its preview in a 250x250 box (the no-image picture at 150x150 when it cannot
// be loaded), its name in bold and a download icon button.
class ResultRow : public QWidget
{
    Q_OBJECT
public:
    ResultRow(const QUrl &previewUrl, const QString &nombre, QWidget *parent = nullptr);

Q_SIGNALS:
    void downloadRequested();
};

} // namespace shared
