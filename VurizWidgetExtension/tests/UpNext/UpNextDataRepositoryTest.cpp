#include "VurizWidgetExtension/UpNext/UpNextDataRepository.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Foundation/FileManager.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/Testing/ImageFixtures.h"
#include "ImageCache/Testing/LoopbackServer.h"
#include "ImageCache/Testing/MainLoop.h"
#include "support/UpNextFixtures.h"
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using ImageCache::Testing::runMainUntil;
using testing::activityJSON;
using testing::lessonIds;
using testing::storeUpNextFile;
using testing::upNextJSON;

class UpNextDataRepositoryTest : public ::testing::Test {
protected:
    UpNextDataRepositoryTest() {
        server.serve("/l1.png", ImageCache::Testing::makePNG(20, 20), "image/png");
        for (const char* name : {"/a.png", "/b.png", "/c.png", "/d.png"}) {
            server.serve(name, ImageCache::Testing::makePNG(2000, 1000), "image/png");
        }
        server.stall("/stalled.png");
    }
    // Every load the test started has ended when it ends, its server still listening: a load left
    // running would send its request later, to whatever server then has the port.
    ~UpNextDataRepositoryTest() override {
        server.releaseAll();
        EXPECT_TRUE(loads->waitUntilIdle()) << "a load of the test did not end";
    }

    // Runs one fetch to its end on the main queue and returns the day, checking that the completion
    // ran exactly once.
    std::optional<CourseDayModel> fetch() {
        int calls = 0;
        std::optional<CourseDayModel> day;
        repository.fetch([&](std::optional<CourseDayModel> d) {
            ++calls;
            day = std::move(d);
        });
        EXPECT_TRUE(runMainUntil([&] { return calls > 0; }));
        scope.queue().runUntilIdle();
        EXPECT_EQ(calls, 1);
        return day;
    }

    bool inMemory(const Foundation::URL& url) const { return picture(url).has_value(); }
    std::optional<UIKit::UIImage> picture(const Foundation::URL& url) const {
        return manager->cache()->retrieveImageInMemoryCache(url.absoluteString(),
                                                            widgetLessonPictureProcessor()->identifier());
    }

    testing::WidgetTestSystem system;
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<ImageCache::Testing::LoadQueue> loads = std::make_shared<ImageCache::Testing::LoadQueue>();
    std::shared_ptr<ImageCache::ImageManager> manager =
        ImageCache::ImageManager::make({.cache = std::make_shared<ImageCache::ImageCache>("up-next-test"),
                                        .workQueue = loads,
                                        .callbackQueue = ImageCache::Testing::wakingMainQueue()});
    UpNextDataRepository repository{{.imageManager = manager,
                                     .scheduler = scope.schedulerPointer(),
                                     .completionQueue = ImageCache::Testing::wakingMainQueue(),
                                     .prefetchDeadline = std::chrono::seconds(5)}};
    // Last, so that it goes first: stalled requests are let go before the loads waiting on them.
    ImageCache::Testing::LoopbackServer server;
};

TEST_F(UpNextDataRepositoryTest, NoFileGivesNoDayAtOnce) {
    EXPECT_FALSE(fetch());
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);  // nothing waits for a deadline
}

TEST_F(UpNextDataRepositoryTest, UndecodableFilesGiveNoDay) {
    for (const std::string& contents :
         {std::string("not json"), std::string("{}"), upNextJSON(R"([{"title":"x"}])"), std::string()}) {
        SCOPED_TRACE(contents);
        storeUpNextFile(contents);
        EXPECT_FALSE(fetch());
    }
}

// A file past the app-group read bound is not read at all: no day, as for an unreadable file. Its
// valid start shows that only the size decides.
TEST_F(UpNextDataRepositoryTest, AFileLargerThanTheReadBoundGivesNoDay) {
    const std::string day = upNextJSON("[" + activityJSON("l1", "Warm-up") + "]");
    storeUpNextFile(day);
    ASSERT_TRUE(fetch());
    storeUpNextFile(day + std::string(Foundation::FileManager::appGroupFileReadLimit, ' '));
    EXPECT_FALSE(fetch());
}

TEST_F(UpNextDataRepositoryTest, ReadsTheDayAndPrefetchesItsPicturesIntoMemory) {
    const Foundation::URL picture = server.url("/l1.png");
    storeUpNextFile(upNextJSON("[" + activityJSON("l1", "Warm-up", picture.absoluteString()) + "," +
                                   activityJSON("l2", "Dialogue") + "," +
                                   activityJSON("l3", "Again", picture.absoluteString()) + "]",
                               std::nullopt, R"(["l1"])"));
    const auto day = fetch();
    ASSERT_TRUE(day);
    EXPECT_EQ(lessonIds(day->lessons), (std::vector<std::string>{"l1", "l2", "l3"}));
    EXPECT_TRUE(day->lessons[0].isFinished);
    EXPECT_TRUE(inMemory(picture));
    const int downloads = server.hits("/l1.png");  // the duplicate may load at the same time
    EXPECT_GE(downloads, 1);
    EXPECT_EQ(UpNextDataRepository::pictureURLs(day), (std::vector<Foundation::URL>{picture, picture}));

    // A later fetch in another process finds the picture on disk only: it is put into memory again
    // without a download.
    manager->cache()->clearMemoryCache();
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(inMemory(picture));
    EXPECT_EQ(server.hits("/l1.png"), downloads);
}

// A family prefetches the pictures of the lessons it draws, each once, and each decoded at the size
// that covers the largest icon (54 points at 3 pixels a point), not at its own.
TEST_F(UpNextDataRepositoryTest, AFamilyPrefetchesOnlyThePicturesItShowsAtTheIconsSize) {
    const auto url = [this](const char* name) { return server.url(name); };
    const auto lesson = [&](const char* id, const char* name) {
        return activityJSON(id, id, url(name).absoluteString());
    };
    storeUpNextFile(upNextJSON("[" + lesson("l1", "/a.png") + "," + lesson("l2", "/b.png") + "," +
                                   lesson("l3", "/c.png") + "," + lesson("l4", "/b.png") + "," +
                                   lesson("l5", "/d.png") + "]",
                               std::nullopt, R"(["l1"])"));
    using WidgetKit::WidgetFamily;
    const std::vector<std::pair<WidgetFamily, std::vector<Foundation::URL>>> cases = {
        {WidgetFamily::systemSmall, {url("/b.png")}},
        {WidgetFamily::systemMedium, {url("/b.png"), url("/c.png")}},
        {WidgetFamily::systemLarge, {url("/b.png"), url("/c.png")}},  // l4 shows the picture of l2
    };
    const auto day = UpNextDataRepository::readDay();
    for (const auto& [family, urls] : cases) { EXPECT_EQ(UpNextDataRepository::pictureURLs(day, family), urls); }

    int calls = 0;
    repository.fetch(WidgetFamily::systemLarge, [&](std::optional<CourseDayModel>) { ++calls; });
    ASSERT_TRUE(runMainUntil([&] { return calls > 0; }));
    scope.queue().runUntilIdle();
    EXPECT_EQ(server.hits("/a.png") + server.hits("/d.png"), 0);
    for (const char* name : {"/b.png", "/c.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(server.hits(name), 1);
        const auto image = picture(url(name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (CoreGraphics::CGSize{324, 162}));
    }
}

TEST_F(UpNextDataRepositoryTest, AStalledPictureServerStillGivesTheDayAtTheDeadline) {
    const Foundation::URL stalled = server.url("/stalled.png");
    const Foundation::URL served = server.url("/l1.png");
    storeUpNextFile(upNextJSON("[" + activityJSON("l1", "Warm-up", served.absoluteString()) + "," +
                               activityJSON("l2", "Dialogue", stalled.absoluteString()) + "]"));
    int calls = 0;
    std::optional<CourseDayModel> day;
    repository.fetch([&](std::optional<CourseDayModel> d) {
        ++calls;
        day = std::move(d);
    });
    ASSERT_TRUE(server.awaitHits("/stalled.png", 1));
    ASSERT_TRUE(runMainUntil([&] { return inMemory(served); }));
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, 0);  // still waiting for the stalled picture

    scope.scheduler().advance(std::chrono::milliseconds(4999));
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, 0);

    scope.scheduler().advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runMainUntil([&] { return calls > 0; }));
    ASSERT_TRUE(day);
    EXPECT_EQ(lessonIds(day->lessons), (std::vector<std::string>{"l1", "l2"}));
    EXPECT_FALSE(inMemory(stalled));

    // The stopped prefetch reports too; the day is not handed over a second time.
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace VurizWidgetExtension
