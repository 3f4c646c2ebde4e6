#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace fichas::facturas {

// The invoices of the signed-in distributor, month by month, each saved as PDF
// or XML.
class FacturasScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    explicit FacturasScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
};

} // namespace fichas::facturas
