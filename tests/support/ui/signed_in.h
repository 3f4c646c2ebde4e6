#pragma once

#include "support/core/fake_portal.h"
#include "support/ui/app_harness.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// The login answer the fake portal gives for a role and company name.
QByteArray loginAnswer(const QString &role, const QString &razon,
                       const QString &token = QStringLiteral("tok-1"));

// Signs in through the real login screen and waits for the home page. Returns whether it got there.
bool signInThroughTheScreen(AppHarness &harness, FakePortal &portal, const QString &role,
                            const QString &razon = QStringLiteral("ACME"));

} // namespace testsupport
