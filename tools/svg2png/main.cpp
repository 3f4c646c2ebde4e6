// Renders an SVG into a transparent PNG of the given size: svg2png in.svg out.png width height
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // Requires exactly the program name, input, output, width and height.
    if (args.size() != 5) {
        err << u"usage: svg2png input.svg output.png width height"_s << Qt::endl;
        return 2;
    }
    bool okW = false;
    bool okH = false;
    const int width = args.at(3).toInt(&okW);
    const int height = args.at(4).toInt(&okH);
    // Non-numeric or non-positive dimensions give exit code 2, while an unreadable SVG gives 1.
    if (!okW || !okH || width <= 0 || height <= 0) {
        err << u"svg2png: bad size "_s << args.at(3) << u'x' << args.at(4) << Qt::endl;
        return 2;
    }

    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << u"svg2png: cannot read "_s << args.at(1) << Qt::endl;
        return 1;
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }

    // Backgrounds are opaque: drop the alpha channel to keep the files small.
    bool opaque = true;
    // The scan stops at the first pixel that isn't fully opaque. The break leaves opaque false,
    // which also ends the outer loop.
    for (int y = 0; opaque && y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    // A fully opaque image is written as 24-bit RGB with no alpha channel. Otherwise straight
    // ARGB32 keeps the transparency.
    const QImage out
        = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    // Quality 0 makes Qt's PNG writer use its strongest compression.
    if (!out.save(args.at(2), "PNG", 0)) {
        err << u"svg2png: cannot write "_s << args.at(2) << Qt::endl;
        return 1;
    }
    return 0;
}
