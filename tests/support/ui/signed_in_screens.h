#pragma once

#include "core/dialogs/native_dialogs.h"
#include "support/core/fake_dialogs.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/signed_in.h"
#include "support/ui/ui_helpers.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A window over the fake portal, signed in through the real login screen, whose file dialogs are
// the fake ones.
class SignedInScreens : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::unique_ptr<AppHarness> harness;
    QTemporaryDir folder;

    // A fatal failure when the home page does not come.
    void signIn(const QString &role, const QString &razon = QStringLiteral("ACME"))
    {
        dialogs::setNativeDialogs(dialogs);
        harness = std::make_unique<AppHarness>(portal.baseUrl());
        ASSERT_TRUE(signInThroughTheScreen(*harness, portal, role, razon));
    }
    QAbstractButton *button(const QString &name) { return findButton(harness->page(), name); }
    // The visible text field with this accessible name, or null.
    QLineEdit *fieldNamed(const QString &accessibleName)
    {
        for (auto *e : visibleChildren<QLineEdit>(harness->page()))
            if (e->accessibleName() == accessibleName)
                return e;
        return nullptr;
    }
};

} // namespace testsupport
