#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace demo {

// A one-page document: coloured header band, title, subtitle and body lines.
struct PageContent
{
    QString title;
    QString subtitle;
    QStringList lines;
    QColor accent;
};

// A small, valid PDF built by hand with the standard Helvetica fonts (nothing to embed).
[[nodiscard]] QByteArray makePdf(const PageContent &page);

// Pictures for the sample catalogue and for previews of uploaded files.
[[nodiscard]] QImage drawDocumentPreview(const PageContent &page, QSize size);
[[nodiscard]] QImage drawProductPicture(const QString &label, const QColor &colour, QSize size);
[[nodiscard]] QImage drawFlyer(const QString &headline, const QString &caption,
                               const QColor &colour, QSize size);

// A stable colour for a name, so one model's material looks alike.
[[nodiscard]] QColor colourFor(const QString &name);

[[nodiscard]] QByteArray pngBytes(const QImage &image);

} // namespace demo
