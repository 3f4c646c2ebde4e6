/*
 * Table test of net::resolveApiUrl. A command-line value wins over the environment, which wins
 * over settings, and with none set the default local address is used. An empty environment value
 * counts as unset, but an empty command-line value is an error, as are unsupported schemes, bare
 * hosts, relative paths, missing hosts and queries.
 */
#include "core/net/api_config.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(ApiUrl, PrecedenceAndValidation)
{
    struct Case
    {
        std::optional<QString> commandLine, environment, settings;
        QString expectedUrl; // empty when an error is expected
    };
    const Case cases[] = {
        {{}, {}, {}, u"http://127.0.0.1:8080/"_s},
        {{}, {}, u"https://portal.example/api"_s, u"https://portal.example/api/"_s},
        {{}, u"http://10.0.0.5:9000"_s, u"https://ignored/"_s, u"http://10.0.0.5:9000/"_s},
        {u"http://cli:1/"_s, u"http://env/"_s, u"http://file/"_s, u"http://cli:1/"_s},
        {{}, u""_s, {}, u"http://127.0.0.1:8080/"_s},
        {u"ftp://host/"_s, {}, {}, {}},
        {u"portal.example"_s, {}, {}, {}},
        {u"/relative/path"_s, {}, {}, {}},
        {u"http://"_s, {}, {}, {}},
        {u""_s, {}, {}, {}},
        {u"http://host/?q=1"_s, {}, {}, {}},
        {{}, u"not a url"_s, {}, {}},
    };
    for (const auto &c : cases) {
        const auto r = net::resolveApiUrl(c.commandLine, c.environment, c.settings);
        if (c.expectedUrl.isEmpty()) {
            // Names the failing case by its command-line value, else its environment value, else
            // "?".
            EXPECT_FALSE(r.error.isEmpty())
                << c.commandLine.value_or(c.environment.value_or(u"?"_s)).toStdString();
            EXPECT_FALSE(r.url.isValid());
        } else {
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            EXPECT_EQ(r.url.toString(), c.expectedUrl);
        }
    }
}

} // namespace
