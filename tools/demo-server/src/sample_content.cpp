/*
 * Generates the demo catalogue and invoice book. The sheets come first, then the product images,
 * then the flyers, and each file goes to Catalogue::addFile together with its own preview image.
 * The first failed add stops the run before anything later is written, so a failure can leave a
 * partly filled catalogue. The invoices are created only after all three catalogue steps have
 * succeeded. The models() list drives both the sheets and the images, so one entry added there
 * brings six sheets and two pictures.
 */
#include "sample_content.h"

#include "catalogue.h"
#include "documents.h"
#include "invoices.h"

#include <QBuffer>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

struct Model
{
    QString code;
    QString description;
};

// Built once on first use and shared by addSheets and addImages, which each walk these six models
// in this order.
const QList<Model> &models()
{
    static const QList<Model> list = {
        {u"VX-200"_s, u"Ventilador axial 200 mm"_s}, {u"VX-350"_s, u"Ventilador axial 350 mm"_s},
        {u"TR-10"_s, u"Transformador 10 kVA"_s},     {u"TR-20"_s, u"Transformador 20 kVA"_s},
        {u"MK-4"_s, u"Motor compacto 4 HP"_s},       {u"AL-900"_s, u"Alternador 900 W"_s},
    };
    return list;
}

// Encodes in memory rather than to a file; 85 is the quality argument to QImage::save, used here
// for the JPG side views.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

// Adds six PDFs for each of the six models, 36 in all, each with a 240x320 preview rendered from
// the same PageContent as the PDF.
bool addSheets(Catalogue &catalogue)
{
    // Six documents per model; names with a blank and an accent keep clients honest about encoding.
    const QStringList documents = {u"Ficha"_s,       u"Instalacion"_s, u"Garantia"_s,
                                   u"Dimensiones"_s, u"Diagrama"_s,    u"Guia rapida"_s};
    for (const Model &model : models()) {
        const QColor colour = colourFor(model.code);
        for (const QString &document : documents) {
            QString label = document;
            // Only this one combination gets the accented label, so exactly one name holds a
            // non-ASCII letter, "FT-AL-900-Garantía.pdf"; another sheet, such as "FT-MK-4-Guia
            // rapida.pdf", carries the blank.
            if (model.code == u"AL-900" && document == u"Garantia")
                label = u"Garantía"_s;
            const QString nombre = u"FT-%1-%2.pdf"_s.arg(model.code, label);
            const PageContent page {model.code + u" · "_s + label,
                                    model.description,
                                    {u"Modelo: %1"_s.arg(model.code), u"Documento: %1"_s.arg(label),
                                     u"Tension nominal: 127/220 V"_s, u"Frecuencia: 60 Hz"_s,
                                     u"Temperatura de operacion: -10 a 45 C"_s},
                                    colour};
            if (!catalogue.addFile(Kind::Fichas, nombre, makePdf(page),
                                   drawDocumentPreview(page, QSize(240, 320))))
                return false;
        }
    }
    return true;
}

// Adds two pictures per model, 12 in all: a PNG front view and a JPG side view, drawn 20% darker
// to tell them apart.
bool addImages(Catalogue &catalogue)
{
    for (const Model &model : models()) {
        const QColor colour = colourFor(model.code);
        const QImage front = drawProductPicture(model.code, colour, QSize(800, 600));
        const QImage side
            = drawProductPicture(model.code + u" lateral"_s, colour.darker(120), QSize(800, 600));
        // Scaling 800x600 with the aspect ratio kept gives exactly 320x240 previews, and || stops
        // before the side view if the front view fails.
        if (!catalogue.addFile(
                Kind::Imagenes, u"IMG-%1-frente.png"_s.arg(model.code), pngBytes(front),
                front.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation))
            || !catalogue.addFile(
                Kind::Imagenes, u"IMG-%1-lateral.jpg"_s.arg(model.code), encoded(side, "JPG"),
                side.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation)))
            return false;
    }
    return true;
}

bool addFlyers(Catalogue &catalogue)
{
    const QStringList themes = {
        u"Primavera"_s,        u"Verano"_s,
        u"Regreso a clases"_s, u"Buen Fin"_s,
        u"Navidad"_s,          u"Ventiladores"_s,
        u"Motores"_s,          u"Transformadores"_s,
        u"Alternadores"_s,     u"Liquidacion"_s,
        u"Mayoreo"_s,          u"Distribuidores"_s,
        u"Nuevos modelos"_s,   u"Garantia extendida"_s,
        u"Industria"_s,        u"Construccion"_s,
        u"Agricultura"_s,      u"Hoteleria"_s,
        u"Talleres"_s,         u"Expo 2024"_s,
        u"Capacitacion"_s,     u"Refacciones"_s,
        u"Envio gratis"_s,     u"Meses sin intereses"_s,
        u"Aniversario"_s,
    };
    // The hue steps by 137 degrees modulo 360, so neighbouring flyers differ clearly: flyer 2 gets
    // hue 137 and flyer 4 gets 411 % 360 = 51.
    for (qsizetype i = 0; i < themes.size(); ++i) {
        const QString theme = themes[i];
        const QColor colour = QColor::fromHsv(static_cast<int>((i * 137) % 360), 160, 190);
        // Most flyers are PDFs; every fifth one is a picture, as marketing sometimes sends them.
        const bool picture = (i + 1) % 5 == 0;
        // The index is zero-padded to two digits and the extension follows the picture test: i = 0
        // gives "FLY-01-Primavera.pdf" and i = 4 gives "FLY-05-Navidad.png", so 5 of the 25 flyers
        // are PNGs.
        const QString nombre = u"FLY-%1-%2.%3"_s.arg(i + 1, 2, 10, QChar(u'0'))
                                   .arg(theme, picture ? u"png"_s : u"pdf"_s);
        const QString caption = u"Promocion valida en distribuidores participantes"_s;
        // The 300x300 preview is drawn separately even for PNG flyers, whose full picture is
        // 900x1200.
        const QImage preview = drawFlyer(theme, caption, colour, QSize(300, 300));
        const QByteArray bytes = picture
            ? pngBytes(drawFlyer(theme, caption, colour, QSize(900, 1200)))
            : makePdf({u"Promocion "_s + theme,
                       caption,
                       {u"Consulta precios y existencias con tu asesor."_s,
                        u"Vigencia: hasta agotar existencias."_s},
                       colour});
        if (!catalogue.addFile(Kind::Flyers, nombre, bytes, preview))
            return false;
    }
    return true;
}

// The rows cover edge cases for clients: blanks around a status, a lowercase status, zero and
// negative totals, a seven-digit total and cancelled invoices, spread over two customers.
std::vector<Invoice> sampleInvoices()
{
    const QString bajio = u"DBA010203AB4"_s;
    const QString norte = u"CNO150630QX2"_s;
    return {
        {bajio, u"A"_s, u"1201"_s, u"2024-01-15T09:30:00"_s, u"1234.50"_s, u"Pagada"_s},
        {bajio, u"A"_s, u"1202"_s, u"2024-02-03T12:00:00"_s, u"1000000.00"_s, u" Pagada "_s},
        // Blanks around key and number, as the accounting system sometimes stores them.
        {bajio, u"A "_s, u" 1203"_s, u"2024-03-07T10:15:00"_s, u"250.00"_s, u"Pagada"_s},
        {bajio, u"NV"_s, u"88"_s, u"2024-03-21T16:45:00"_s, u"0.00"_s, u"Pagada"_s},
        {bajio, u"B"_s, u"3301"_s, u"2024-04-11T08:05:00"_s, u"99.50"_s, u"Cancelada"_s},
        {bajio, u"A"_s, u"1210"_s, u"2024-05-30T17:20:00"_s, u"18450.75"_s, u"Vigente"_s},
        {bajio, u"NC"_s, u"17"_s, u"2024-06-02T11:00:00"_s, u"-50.00"_s, u"Pagada"_s},
        {bajio, u"A"_s, u"1215"_s, u"2024-11-20T13:40:00"_s, u"5600.00"_s, u"pagada"_s},
        {norte, u"A"_s, u"1300"_s, u"2024-01-22T10:00:00"_s, u"7800.40"_s, u"Pagada"_s},
        {norte, u"NV"_s, u"91"_s, u"2024-03-07T15:30:00"_s, u"450.00"_s, u"Cancelada"_s},
        {norte, u"B"_s, u"3310"_s, u"2024-08-14T09:10:00"_s, u"23999.99"_s, u"Pagada"_s},
    };
}

} // namespace

// Only the catalogue failure message is written here; when invoice creation fails,
// InvoiceBook::create fills error itself.
bool generateSampleContent(Catalogue &catalogue, InvoiceBook &invoices, QString *error)
{
    if (!addSheets(catalogue) || !addImages(catalogue) || !addFlyers(catalogue)) {
        *error = u"cannot write the sample catalogue"_s;
        return false;
    }
    return invoices.create(sampleInvoices(), error);
}

} // namespace demo
