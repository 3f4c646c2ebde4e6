#include "app/startup.h"
#include "core/net/api_config.h"
#include "support/core/isolated_preferences.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QSize>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// A private settings file, no PORTAL_API_URL, and the process-wide address restored afterwards.
class Startup : public ::testing::Test
{
protected:
    Startup()
        : m_savedUrl(net::apiBaseUrl())
        , m_savedEnvironment(qgetenv(net::apiUrlEnvironmentVariable))
        , m_hadEnvironment(qEnvironmentVariableIsSet(net::apiUrlEnvironmentVariable))
    {
        qunsetenv(net::apiUrlEnvironmentVariable);
    }
    ~Startup() override
    {
        net::setApiBaseUrl(m_savedUrl);
        if (m_hadEnvironment)
            qputenv(net::apiUrlEnvironmentVariable, m_savedEnvironment);
        else
            qunsetenv(net::apiUrlEnvironmentVariable);
    }

    void storeSetting(const QString &value)
    {
        QSettings file(m_preferences.settingsFile(), QSettings::IniFormat);
        file.setValue(QString::fromUtf16(net::apiUrlSettingsKey), value);
    }

    testsupport::IsolatedPreferences m_preferences;

private:
    QUrl m_savedUrl;
    QByteArray m_savedEnvironment;
    bool m_hadEnvironment;
};

// Offscreen, a start-up error is printed and returns at once: a message box here would block the
// run (the test would time out).
TEST_F(Startup, BadValuesStopWithAPrintedMessageAndCodeTwoWithoutWaitingForAClick)
{
    struct Case
    {
        QStringList arguments;
        QString setting; // stored in the settings file when not empty
        QString expectedInMessage;
    };
    const Case cases[] = {
        {{u"orvel-portal"_s, u"--api-url"_s, u"ftp://portal.example/"_s}, {}, u"--api-url"_s},
        {{u"orvel-portal"_s, u"--api-url"_s}, {}, u"--api-url"_s},
        {{u"orvel-portal"_s}, u"<b>portal</b>"_s, u"\"<b>portal</b>\""_s},
    };
    for (const auto &c : cases) {
        if (!c.setting.isEmpty())
            storeSetting(c.setting);
        net::setApiBaseUrl(QUrl(u"http://before.example/"_s));
        ::testing::internal::CaptureStderr();
        const auto exitCode = configurePortal(c.arguments);
        const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(exitCode, std::optional<int>(2));
        EXPECT_TRUE(printed.contains(c.expectedInMessage)) << printed.toStdString();
        EXPECT_EQ(net::apiBaseUrl(), QUrl(u"http://before.example/"_s));
    }
}

TEST_F(Startup, AGoodValueIsSetAndStartUpGoesOn)
{
    storeSetting(u"http://from-settings.example/"_s);
    // Qt's own options were already taken by QApplication; anything unknown is no reason to stop.
    EXPECT_EQ(configurePortal({u"orvel-portal"_s, u"--unknown"_s}), std::nullopt);
    EXPECT_EQ(net::apiBaseUrl(), QUrl(u"http://from-settings.example/"_s));

    // A non-ASCII address survives: arguments arrive as Unicode, not in the 8-bit code page.
    EXPECT_EQ(configurePortal({u"orvel-portal"_s, u"--api-url"_s, u"https://portal.example/año"_s}),
              std::nullopt);
    EXPECT_EQ(net::apiBaseUrl(), QUrl(u"https://portal.example/año/"_s));
}

TEST_F(Startup, HelpEndsWithCodeZero)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(configurePortal({u"orvel-portal"_s, u"--help"_s}), std::optional<int>(0));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("--api-url"), std::string::npos);
}

// The Windows icon is generated at build time: every size the shell asks for must be in the file,
// drawn (the bore of the nut is dark) and transparent around the mark.
TEST(AppIcon, TheIcoFileHoldsEverySizeDrawnOnATransparentGround)
{
    QImageReader reader(QString::fromUtf8(PORTAL_ICON_FILE), "ico");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "entry " << i << ": " << reader.errorString().toStdString();
        ASSERT_EQ(image.width(), image.height());
        const int s = image.width();
        sizes.append(s);
        SCOPED_TRACE(s);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        const QColor ring = image.pixelColor(s / 2, s / 2 - s * 2 / 9);
        EXPECT_LT(ring.lightness(), 80);
        EXPECT_EQ(ring.alpha(), 255);
    }
    EXPECT_EQ(sizes, (QList<int> {16, 20, 24, 32, 40, 48, 64, 256}));
}

} // namespace
