/*
 * Checks decodePicture's sizing for cover and contain fits, then tests PictureCache against a
 * FakePortal. The cache is bounded by bytes and drops the least recently used pictures, gives a
 * fallback image at the cell size when loading fails, and shares one transfer per picture that
 * stops when the last acquire is released. Redirects are followed up to the HTTP client's limit,
 * without credentials. The cache announces each finished load through its ready signal, and the
 * tests spin the event loop until the expected count is reached.
 */
#include "core/net/http_client.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"
#include "support/ui/app_harness.h"
#include "ui/picture_cache.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Paints a flat-colour image and encodes it into memory in the given format, so tests have real
// picture bytes of a known size.
QByteArray encoded(const QSize &size, const char *format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

TEST(DecodePicture, DecodesStraightAtTheSizeShown)
{
    struct Case
    {
        const char *name;
        QSize source;
        QSize box;
        ui::PictureFit fit;
        QSize expected;
    };
    // Cover fills the box exactly, cropping or enlarging. Contain fits inside the box, keeping the
    // aspect ratio, and never enlarges: 1600x800 into 250x250 scales by 250/1600 to 250x125, while
    // 40x30 stays as it is.
    const Case cases[] = {
        {"large jpeg covers a square cell",
         {1600, 1600},
         {300, 240},
         ui::PictureFit::cover,
         {300, 240}},
        {"wide picture covers, cropped",
         {1600, 800},
         {200, 200},
         ui::PictureFit::cover,
         {200, 200}},
        {"small picture covers, enlarged", {50, 50}, {200, 100}, ui::PictureFit::cover, {200, 100}},
        {"contain scales down", {1600, 800}, {250, 250}, ui::PictureFit::contain, {250, 125}},
        {"contain never enlarges", {40, 30}, {250, 250}, ui::PictureFit::contain, {40, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::decodePicture(encoded(c.source, "JPG"), c.box, c.fit).size(), c.expected);
    }
    // Bytes that are not a picture decode to a null image.
    EXPECT_TRUE(ui::decodePicture("not a picture", {100, 100}, ui::PictureFit::cover).isNull());
}

class PictureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTheme();
        // The stall prefix is checked first, because /p/stall also starts with /p/. Anything
        // outside /p/ gets a 404.
        portal.setHandler([](const RawRequest &r) {
            if (r.target.startsWith("/p/stall"))
                return FakeReply::stall();
            if (r.target.startsWith("/p/"))
                return FakeReply::bytes(encoded({400, 400}, "PNG"), "image/png");
            return FakeReply::json(404, "{}");
        });
    }
    QUrl url(const QString &name) { return portal.baseUrl().resolved(QUrl(u"p/"_s + name)); }

    FakePortal portal;
};

TEST_F(PictureCacheTest, KeepsTheMostRecentPicturesWithinItsBound)
{
    const QSize cell(100, 100);
    // A 100x100 picture at 4 bytes a pixel takes 40000 bytes, so the bound holds exactly three
    // cell-sized pictures.
    const qint64 onePicture = 100 * 100 * 4;
    ui::PictureCache cache(3 * onePicture, u":/assets/images/no-image.png"_s);
    int ready = 0;
    QObject::connect(&cache, &ui::PictureCache::ready, [&] { ++ready; });
    // Each load finishes before the next starts, so recency runs from 0 to 5 and only 3, 4 and 5
    // can remain after six loads.
    for (int i = 0; i < 6; ++i) {
        cache.acquire(url(QString::number(i)), cell);
        ASSERT_TRUE(spinUntil([&] { return ready == i + 1; }));
        EXPECT_LE(cache.cachedBytes(), 3 * onePicture);
    }
    EXPECT_FALSE(cache.find(url(u"0"_s), cell));
    EXPECT_FALSE(cache.find(url(u"2"_s), cell));
    const auto newest = cache.find(url(u"5"_s), cell);
    ASSERT_TRUE(newest);
    EXPECT_FALSE(newest->failed);
    EXPECT_EQ(newest->image.size(), cell) << "decoded at the cell's size, not the picture's";

    // Using a picture makes it recent: it outlives newer ones.
    ASSERT_TRUE(cache.find(url(u"3"_s), cell));
    // Before the find, 3 was the oldest; after it, 4 is, so loading 6 evicts 4 and keeps 3.
    cache.acquire(url(u"6"_s), cell);
    ASSERT_TRUE(spinUntil([&] { return ready == 7; }));
    EXPECT_TRUE(cache.find(url(u"3"_s), cell));
    EXPECT_FALSE(cache.find(url(u"4"_s), cell));
}

TEST_F(PictureCacheTest, AFailedPictureIsTheFallbackAtTheCellSize)
{
    ui::PictureCache cache(1 << 20, u":/assets/images/no-image.png"_s);
    bool ready = false;
    QObject::connect(&cache, &ui::PictureCache::ready, [&] { ready = true; });
    // missing.png lies outside /p/, so the portal answers 404.
    cache.acquire(portal.baseUrl().resolved(QUrl(u"missing.png"_s)), {120, 80});
    ASSERT_TRUE(spinUntil([&] { return ready; }));
    const auto picture = cache.find(portal.baseUrl().resolved(QUrl(u"missing.png"_s)), {120, 80});
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->failed);
    EXPECT_EQ(picture->image.size(), QSize(120, 80));
}

TEST_F(PictureCacheTest, TheLastCellToLetGoStopsTheTransfer)
{
    // A 1 MiB bound, far above one picture, so eviction plays no part here.
    ui::PictureCache cache(1 << 20, u":/assets/images/no-image.png"_s);
    const QSize cell(100, 100);
    cache.acquire(url(u"stall"_s), cell);
    cache.acquire(url(u"stall"_s), cell);
    // Both acquires share one key, so only one request reaches the portal.
    ASSERT_TRUE(spinUntil([&] { return portal.requestCount() == 1; }));
    EXPECT_EQ(portal.requestCount(), 1) << "two cells, one transfer";
    cache.release(url(u"stall"_s), cell);
    // The transfer stays loading until the last of the two acquires is released.
    EXPECT_EQ(cache.loadingCount(), 1);
    cache.release(url(u"stall"_s), cell);
    EXPECT_EQ(cache.loadingCount(), 0);
    // Gives a late reply time to arrive; the picture must still be absent because its transfer was
    // dropped.
    spinFor(100);
    EXPECT_FALSE(cache.find(url(u"stall"_s), cell));
}

} // namespace

namespace {

TEST_F(PictureCacheTest, PicturesFollowTheClientsRedirectRulesWithoutCredentials)
{
    // loop.png redirects to itself forever, while moved.png reaches a picture after one hop.
    portal.setHandler([this](const RawRequest &r) {
        if (r.target == "/loop.png")
            return FakeReply::redirect(302, "/loop.png");
        if (r.target == "/moved.png")
            return FakeReply::redirect(302, "/p/here.png");
        if (r.target.startsWith("/p/"))
            return FakeReply::bytes(encoded({40, 40}, "PNG"), "image/png");
        return FakeReply::json(404, "{}");
    });
    ui::PictureCache cache(1 << 20, u":/assets/images/no-image.png"_s);
    int ready = 0;
    QObject::connect(&cache, &ui::PictureCache::ready, [&] { ++ready; });
    const QUrl loop = portal.baseUrl().resolved(QUrl(u"loop.png"_s));
    const QUrl moved = portal.baseUrl().resolved(QUrl(u"moved.png"_s));
    cache.acquire(loop, {40, 40});
    cache.acquire(moved, {40, 40});
    ASSERT_TRUE(spinUntil([&] { return ready == 2; }));
    EXPECT_TRUE(cache.find(loop, {40, 40})->failed);
    EXPECT_FALSE(cache.find(moved, {40, 40})->failed);
    int loopHops = 0;
    for (const auto &r : portal.requests()) {
        // Adding a bool counts one for each request to the looping path.
        loopHops += r.target == "/loop.png";
        // Neither the first request nor any redirected hop may carry authorization or cookies.
        EXPECT_TRUE(r.header("authorization").isEmpty());
        EXPECT_TRUE(r.header("cookie").isEmpty());
    }
    // The first request plus the client's maxRedirects follow-ups, after which the loop ends as a
    // failed picture.
    EXPECT_EQ(loopHops, net::HttpClient::maxRedirects + 1) << "the same limit as every request";
}

} // namespace
