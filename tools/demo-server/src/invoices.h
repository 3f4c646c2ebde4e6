#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace demo {

struct Invoice
{
    QString rfc;
    QString clave;
    QString numero;
    QString fecha; // ISO 8601 date-time, e.g. 2024-03-07T10:15:00
    QString total; // decimal text with its fraction, e.g. 1234.50
    QString status;

    // The file name without extension: key and number without surrounding blanks.
    [[nodiscard]] QString fileName() const { return clave.trimmed() + numero.trimmed(); }
    [[nodiscard]] QString month() const { return fecha.mid(5, 2); }
    [[nodiscard]] QString day() const { return fecha.mid(8, 2); }
    // Sales notes ("NV") are not tax documents and have no XML.
    [[nodiscard]] bool hasXml() const { return clave.trimmed() != u"NV"; }
};

// Invoices are read-only for the portal: an index file plus the PDF and XML files, filed by month
// and day as the download addresses name them.
class InvoiceBook
{
public:
    explicit InvoiceBook(QString dataDir);

    bool load(QString *error);
    bool create(const std::vector<Invoice> &invoices, QString *error);

    // mes is "todos" or a two-digit month.
    [[nodiscard]] std::vector<Invoice> forRfc(const QString &rfc, const QString &mes) const;
    [[nodiscard]] std::optional<Invoice> find(const QString &mes, const QString &dia,
                                              const QString &nombre) const;
    [[nodiscard]] QString filePath(const Invoice &invoice, const QString &extension) const;

    [[nodiscard]] static bool isMonthFilter(const QString &mes);

private:
    QString m_dir;
    std::vector<Invoice> m_invoices;
};

} // namespace demo
