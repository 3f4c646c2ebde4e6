/*
 * Builds the demo's sample material: one-page PDFs assembled byte by byte, and QPainter pictures
 * for document previews, product images and flyers. makePdf and drawDocumentPreview read the same
 * PageContent, so a sheet and its preview share title, lines and accent, and colourFor gives that
 * accent from a name. pngBytes encodes any drawn image for storage. No state is kept between
 * calls.
 */
#include "documents.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

// PDF literal string in WinAnsi (Latin-1 for our texts), with the three special characters escaped.
QByteArray pdfString(const QString &text)
{
    // Characters below 0x20 or above 0xFF become '?' because the fonts use a one-byte encoding;
    // parentheses and backslashes get a backslash so the literal stays balanced, e.g. "A (B)"
    // becomes "(A \(B\))".
    QByteArray out = "(";
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        const char byte = code < 0x20 || code > 0xFF ? '?' : static_cast<char>(code);
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    out += ')';
    return out;
}

// Components as 0..1 fractions with three decimals, for the rg fill and RG stroke operators; pure
// red gives "1.000 0.000 0.000".
QByteArray rgb(const QColor &colour)
{
    return QByteArray::number(colour.redF(), 'f', 3) + ' '
        + QByteArray::number(colour.greenF(), 'f', 3) + ' '
        + QByteArray::number(colour.blueF(), 'f', 3);
}

} // namespace

QByteArray makePdf(const PageContent &page)
{
    // Page is 612 by 792 points, origin bottom left: the accent band fills the top 80 points with
    // white title and subtitle on it, body lines start at y 670 with 18-point leading advanced by
    // T*, and a rule is stroked at y 60.
    QByteArray content;
    content += rgb(page.accent) + " rg 0 712 612 80 re f\n";
    content += "BT /F2 24 Tf 1 1 1 rg 40 748 Td " + pdfString(page.title) + " Tj ET\n";
    content += "BT /F1 12 Tf 1 1 1 rg 40 726 Td " + pdfString(page.subtitle) + " Tj ET\n";
    content += "BT /F1 12 Tf 0.15 0.15 0.15 rg 40 670 Td 18 TL\n";
    for (const QString &line : page.lines)
        content += pdfString(line) + " Tj T*\n";
    content += "ET\n";
    content += rgb(page.accent) + " RG 2 w 40 60 m 572 60 l S\n";

    // Objects are numbered by position here from 1, and the "n 0 R" references depend on that
    // order; F1 and F2 in the content resolve through the page's font resources. Length must be
    // the exact byte size of content.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R "
        "/F2 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
    };

    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    // The offset is taken before appending, since the cross-reference table must point at the "n 0
    // obj" line.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free-list head, so the table and /Size count one more than the objects; each
    // entry must be exactly 20 bytes, hence the ten-digit padded offset.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QColor colourFor(const QString &name)
{
    // Hue from the first digest byte scaled to 0..358 degrees (byte 128 gives 180), with fixed
    // saturation and value, so a name always gets the same colour.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    const int hue = (static_cast<unsigned char>(digest[0]) * 360) / 256;
    return QColor::fromHsv(hue, 170, 200);
}

QImage drawDocumentPreview(const PageContent &page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    // At 120 by 160 the band is 26 pixels, the title font 10 px, the body font 8 px, text starts
    // at y 34 and stops above y 144, the bottom tenth.
    const int band = h / 6;
    painter.fillRect(0, 0, w, band, page.accent);

    QFont title(u"Sans Serif"_s);
    title.setBold(true);
    title.setPixelSize(std::max(10, band / 3));
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, w - 16, band), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(page.title, Qt::ElideRight, w - 16));

    QFont body(u"Sans Serif"_s);
    body.setPixelSize(std::max(8, h / 28));
    painter.setFont(body);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    int y = band + h / 20;
    const int lineHeight = painter.fontMetrics().height() + 2;
    // Subtitle first, then body lines, each elided to the width; lines that would reach the bottom
    // tenth are dropped.
    for (const QString &line : QStringList {page.subtitle} + page.lines) {
        if (y + lineHeight > h - h / 10)
            break;
        painter.drawText(QRect(8, y, w - 16, lineHeight), Qt::AlignLeft,
                         painter.fontMetrics().elidedText(line, Qt::ElideRight, w - 16));
        y += lineHeight;
    }
    // Grey bars stand for the rest of the page's text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xDD, 0xDD, 0xDD));
    for (; y + 8 < h - h / 10; y += 12)
        painter.drawRoundedRect(QRect(8, y, (w - 16) * (3 + (y / 12) % 3) / 5, 6), 2, 2);
    painter.fillRect(0, h - 4, w, 4, page.accent);
    return image;
}

QImage drawProductPicture(const QString &label, const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(0xF4, 0xF4, 0xF6));
    background.setColorAt(1, QColor(0xD8, 0xDA, 0xE0));
    painter.fillRect(image.rect(), background);

    // Body spans the middle half of the width and 18% to 73% of the height, with a lighter centre
    // circle and a dark stand below.
    const QRectF body(size.width() * 0.25, size.height() * 0.18, size.width() * 0.5,
                      size.height() * 0.55);
    painter.setPen(QPen(colour.darker(160), 3));
    painter.setBrush(colour);
    painter.drawRoundedRect(body, 18, 18);
    painter.setBrush(colour.lighter(150));
    painter.drawEllipse(body.center(), body.width() * 0.22, body.width() * 0.22);
    painter.setBrush(QColor(0x44, 0x44, 0x44));
    painter.drawRect(QRectF(body.left() + body.width() * 0.1, body.bottom(), body.width() * 0.8,
                            size.height() * 0.05));

    QFont font(u"Sans Serif"_s);
    font.setBold(true);
    font.setPixelSize(std::max(10, size.height() / 12));
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(QRect(0, static_cast<int>(size.height() * 0.8), size.width(),
                           static_cast<int>(size.height() * 0.18)),
                     Qt::AlignCenter, label);
    return image;
}

QImage drawFlyer(const QString &headline, const QString &caption, const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Diagonal gradient from the colour to a darker shade; a semi-transparent circle sits near the
    // top right.
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, colour);
    background.setColorAt(1, colour.darker(170));
    painter.fillRect(image.rect(), background);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 183, 27, 220));
    QPainterPath burst;
    burst.addEllipse(QPointF(size.width() * 0.78, size.height() * 0.22), size.width() * 0.18,
                     size.width() * 0.18);
    painter.drawPath(burst);

    QFont big(u"Sans Serif"_s);
    big.setBold(true);
    big.setPixelSize(std::max(12, size.height() / 8));
    painter.setFont(big);
    painter.setPen(Qt::white);
    // Headline in a centred, word-wrapped band from one third of the height; the caption starts at
    // two thirds.
    painter.drawText(QRect(0, size.height() / 3, size.width(), size.height() / 4),
                     Qt::AlignCenter | Qt::TextWordWrap, headline);
    QFont small(u"Sans Serif"_s);
    small.setPixelSize(std::max(9, size.height() / 18));
    painter.setFont(small);
    painter.drawText(QRect(10, size.height() * 2 / 3, size.width() - 20, size.height() / 4),
                     Qt::AlignCenter | Qt::TextWordWrap, caption);
    return image;
}

QByteArray pngBytes(const QImage &image)
{
    // Encodes into memory through a QBuffer, so no temporary file is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace demo
