/*
 * Keeps demo invoices on disk and answers lookups from memory. create writes a PDF and, except for
 * NV keys, an XML per invoice under month/day folders, then the facturas.json index, and only then
 * adopts the list; load rebuilds the list from the index alone. forRfc and find filter the
 * in-memory list, and filePath maps an invoice back to its files, so writing and lookup must agree
 * on month(), day() and fileName().
 */
#include "invoices.h"

#include "documents.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier file in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray invoiceXml(const Invoice &invoice)
{
    const auto attr = [](const QString &value) {
        return value.toHtmlEscaped();
    };
    // Values are escaped for attributes, and the multi-argument arg fills all placeholders in one
    // pass, so a value containing "%2" is not substituted again.
    const QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" "
                        "Version=\"4.0\" Serie=\"%1\" Folio=\"%2\" Fecha=\"%3\" Total=\"%4\" "
                        "Moneda=\"MXN\" TipoDeComprobante=\"I\">\n"
                        "  <cfdi:Emisor Rfc=\"ODE900101AB1\" Nombre=\"ORVEL DEMO\"/>\n"
                        "  <cfdi:Receptor Rfc=\"%5\"/>\n"
                        "</cfdi:Comprobante>\n"_s.arg(
                            attr(invoice.clave.trimmed()), attr(invoice.numero.trimmed()),
                            attr(invoice.fecha), attr(invoice.total), attr(invoice.rfc));
    return xml.toUtf8();
}

QByteArray invoicePdf(const Invoice &invoice)
{
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    const double total = invoice.total.toDouble();
    // Sign before the currency symbol: "-1234.50" gives "-$" followed by 1234.50 in Mexican
    // Spanish formatting.
    const QString amount = (total < 0 ? u"-$"_s : u"$"_s) + mx.toString(std::abs(total), 'f', 2);
    return makePdf({u"Factura %1"_s.arg(invoice.fileName()),
                    u"Orvel Demo S.A. de C.V."_s,
                    {u"RFC del cliente: %1"_s.arg(invoice.rfc), u"Fecha: %1"_s.arg(invoice.fecha),
                     u"Total: %1 MXN"_s.arg(amount), u"Estado: %1"_s.arg(invoice.status.trimmed()),
                     u"Documento de demostracion sin validez fiscal."_s},
                    QColor(0x2B, 0x4C, 0x7E)});
}

} // namespace

InvoiceBook::InvoiceBook(QString dataDir)
    : m_dir(dataDir + u"/facturas"_s)
{ }

bool InvoiceBook::isMonthFilter(const QString &mes)
{
    static const QRegularExpression month(u"^(0[1-9]|1[0-2])$"_s);
    return mes == u"todos" || month.match(mes).hasMatch();
}

QString InvoiceBook::filePath(const Invoice &invoice, const QString &extension) const
{
    // fecha 2024-03-07T10:15:00, key "A", number "12" and "pdf" give <dir>/03/07/A12.pdf.
    return u"%1/%2/%3/%4.%5"_s.arg(m_dir, invoice.month(), invoice.day(), invoice.fileName(),
                                   extension);
}

bool InvoiceBook::create(const std::vector<Invoice> &invoices, QString *error)
{
    QJsonArray index;
    for (const Invoice &invoice : invoices) {
        // On failure, files written for earlier invoices stay on disk, while the index and
        // m_invoices keep their previous contents.
        if (!QDir().mkpath(u"%1/%2/%3"_s.arg(m_dir, invoice.month(), invoice.day()))
            || !writeFile(filePath(invoice, u"pdf"_s), invoicePdf(invoice))
            || (invoice.hasXml() && !writeFile(filePath(invoice, u"xml"_s), invoiceXml(invoice)))) {
            *error = u"cannot write the files of invoice %1"_s.arg(invoice.fileName());
            return false;
        }
        // The index stores key and number untrimmed; fileName() trims them when used.
        index.append(QJsonObject {{u"rfc"_s, invoice.rfc},
                                  {u"cve_factu"_s, invoice.clave},
                                  {u"no_fac"_s, invoice.numero},
                                  {u"falta_fac"_s, invoice.fecha},
                                  {u"total_fac"_s, invoice.total},
                                  {u"status_fac"_s, invoice.status}});
    }
    if (!writeFile(m_dir + u"/facturas.json"_s, QJsonDocument(index).toJson())) {
        *error = u"cannot write the invoice index"_s;
        return false;
    }
    m_invoices = invoices;
    return true;
}

bool InvoiceBook::load(QString *error)
{
    QFile file(m_dir + u"/facturas.json"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1"_s.arg(file.fileName());
        return false;
    }
    // Total must be decimal text with a fraction and fecha must start with yyyy-mm-dd, since
    // month() and day() read fixed offsets; anything after the date is not checked.
    static const QRegularExpression decimal(u"^-?\\d+\\.\\d+$"_s);
    static const QRegularExpression date(u"^\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])"_s);
    m_invoices.clear();
    // Content that is not a JSON array yields an empty array, so load succeeds with no invoices.
    const QJsonArray index = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : index) {
        const QJsonObject object = value.toObject();
        Invoice invoice {
            object.value(u"rfc"_s).toString(),       object.value(u"cve_factu"_s).toString(),
            object.value(u"no_fac"_s).toString(),    object.value(u"falta_fac"_s).toString(),
            object.value(u"total_fac"_s).toString(), object.value(u"status_fac"_s).toString()};
        if (!decimal.match(invoice.total).hasMatch() || !date.match(invoice.fecha).hasMatch()) {
            *error = u"invalid invoice entry %1 in %2"_s.arg(invoice.fileName(), file.fileName());
            return false;
        }
        m_invoices.push_back(invoice);
    }
    return true;
}

std::vector<Invoice> InvoiceBook::forRfc(const QString &rfc, const QString &mes) const
{
    std::vector<Invoice> result;
    for (const Invoice &invoice : m_invoices) {
        // Only the argument is trimmed; the comparison ignores case.
        if (invoice.rfc.compare(rfc.trimmed(), Qt::CaseInsensitive) == 0
            && (mes == u"todos" || invoice.month() == mes))
            result.push_back(invoice);
    }
    return result;
}

std::optional<Invoice> InvoiceBook::find(const QString &mes, const QString &dia,
                                         const QString &nombre) const
{
    for (const Invoice &invoice : m_invoices) {
        // nombre must equal trimmed key plus number exactly, case included.
        if (invoice.month() == mes && invoice.day() == dia && invoice.fileName() == nombre)
            return invoice;
    }
    return std::nullopt;
}

} // namespace demo
