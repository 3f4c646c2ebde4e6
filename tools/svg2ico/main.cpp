// Renders an SVG into a Windows icon file holding several sizes:
//   svg2ico input.svg output.ico size...
// Sizes below 256 are stored as 32-bit bitmaps (what every Windows version and resource compiler
// reads); 256 is stored as PNG, as Windows expects for that size.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Writes the value as two little-endian bytes whatever the host byte order is, because every
// multi-byte field in an icon file is little-endian.
void appendLe16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendLe32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

// Renders the whole SVG into a size by size square that starts fully transparent. Painting uses
// premultiplied ARGB, and the result is converted to straight ARGB32 so the bitmap writer copies
// unpremultiplied channels.
QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask (rows padded to 32 bits; all
// zero: the alpha channel decides).
QByteArray bitmapEntry(const QImage &image)
{
    // Treats the image as square, so the width stands for the height too.
    const int size = image.width();
    QByteArray out;
    appendLe32(out, 40);
    appendLe32(out, static_cast<quint32>(size));
    // The height field counts the colour rows plus the mask rows, so a 16 pixel icon records 32.
    appendLe32(out, static_cast<quint32>(size * 2)); // colour rows + mask rows
    appendLe16(out, 1);
    appendLe16(out, 32);
    appendLe32(out, 0); // BI_RGB
    // The image-size, resolution and colour-count fields stay zero, which uncompressed BI_RGB
    // allows.
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    // Rows are written bottom row first, as a DIB with positive height stores them.
    for (int y = size - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
            out.append(static_cast<char>(qAlpha(line[x])));
        }
    }
    // Each mask row holds one bit per pixel, rounded up to whole 32-bit words. For example, 48
    // pixels give (48+31)/32 = 2 words, so 8 bytes per row.
    const int maskStride = ((size + 31) / 32) * 4;
    out.append(QByteArray(maskStride * size, '\0'));
    return out;
}

QByteArray pngEntry(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The encoded PNG bytes land directly in out through the buffer.
    image.save(&buffer, "PNG");
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // Needs the program name, the input, the output and at least one size.
    if (args.size() < 4) {
        err << u"usage: svg2ico input.svg output.ico size..."_s << Qt::endl;
        return 2;
    }
    QList<int> sizes;
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        // Only 1 to 256 is accepted. A value that doesn't parse or is out of range ends the
        // program with exit code 2 before any rendering.
        if (!ok || size < 1 || size > 256) {
            err << u"svg2ico: bad size "_s << args.at(i) << Qt::endl;
            return 2;
        }
        sizes.append(size);
    }

    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << u"svg2ico: cannot read "_s << args.at(1) << Qt::endl;
        return 1;
    }

    QList<QByteArray> entries;
    // entries keeps the same order as sizes, and the directory loop relies on that to pair each
    // size with its data.
    for (const int size : sizes) {
        const QImage image = render(renderer, size);
        entries.append(size >= 256 ? pngEntry(image) : bitmapEntry(image));
    }

    QByteArray ico;
    appendLe16(ico, 0); // reserved
    appendLe16(ico, 1); // icon
    appendLe16(ico, static_cast<quint16>(sizes.size()));
    // The first image starts after the 6-byte header and one 16-byte directory entry per size. For
    // example, three sizes give 6 + 48 = 54.
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes.at(i);
        // Width and height are single bytes, so 256 is stored as 0.
        ico.append(static_cast<char>(size >= 256 ? 0 : size)); // 0 means 256
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append('\0'); // no palette
        ico.append('\0');
        appendLe16(ico, 1); // planes
        appendLe16(ico, 32); // bits per pixel
        appendLe32(ico, static_cast<quint32>(entries.at(i).size()));
        appendLe32(ico, offset);
        // Images are stored back to back in entry order, so each offset is the previous one plus
        // that image's length.
        offset += static_cast<quint32>(entries.at(i).size());
    }
    for (const QByteArray &entry : entries)
        ico.append(entry);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size() || !out.commit()) {
        err << u"svg2ico: cannot write "_s << args.at(2) << Qt::endl;
        return 1;
    }
    return 0;
}
