#pragma once

#include <QString>

namespace demo {

class Catalogue;
class InvoiceBook;

// Fills an empty data directory with a demo catalogue (sheets, product images, 25 flyers) and the
// invoices of two customers, all generated here.
bool generateSampleContent(Catalogue &catalogue, InvoiceBook &invoices, QString *error);

} // namespace demo
