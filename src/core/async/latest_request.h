#pragma once

#include <QtGlobal>

namespace async {

// Tells whether an answer still belongs to the newest request of its kind. A search, a page load
// or a month load takes a ticket when it starts and drops its answer when a newer one started
// meanwhile, so a list never contradicts the field or filter the user sees.
class LatestRequest
{
public:
    // Starts a request; every earlier ticket stops being the latest.
    [[nodiscard]] quint64 begin() { return ++m_latest; }
    [[nodiscard]] bool isLatest(quint64 ticket) const { return ticket == m_latest; }
    // Makes every ticket handed out so far stale.
    void invalidate() { ++m_latest; }

private:
    quint64 m_latest = 0;
};

} // namespace async
