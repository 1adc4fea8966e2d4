#include "ImageCache/ImageManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <new>
#include <stdexcept>

#include "Dispatch/Cancellation.h"
#include "Dispatch/SerialQueue.h"
#include "ImageCache/Testing/MainLoop.h"
#include "support/LoadingFixture.h"

namespace ImageCache {
namespace {

using ImageCacheTestSupport::LoadingFixture;
using Testing::runMainUntil;

class ImageManagerTest : public LoadingFixture {
protected:
    std::vector<RetrieveResultOrError> retrieve(const Source& source, const LoadOptions& options = {}) {
        return retrieve(manager, source, options);
    }
    std::vector<RetrieveResultOrError> retrieve(const std::shared_ptr<ImageManager>& with, const Source& source,
                                                const LoadOptions& options = {}) {
        std::vector<RetrieveResultOrError> results;
        with->retrieveImage(source, options, [&](const RetrieveResultOrError& r) { results.push_back(r); });
        EXPECT_TRUE(runMainUntil([&] { return !results.empty(); }));
        scope.queue().runUntilIdle();
        return results;
    }
};

TEST_F(ImageManagerTest, DownloadsOnceThenAnswersFromMemoryThenFromDisk) {
    const auto source = ImageResource(server.url("/photo.png")).asSource();
    auto first = retrieve(source);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].isSuccess());
    EXPECT_EQ(first[0].asSuccess()->cacheType, CacheType::none);
    EXPECT_EQ(first[0].asSuccess()->image.size(), (CoreGraphics::CGSize{40, 20}));

    auto second = retrieve(source);
    EXPECT_EQ(second.at(0).asSuccess()->cacheType, CacheType::memory);

    manager->cache()->clearMemoryCache();
    auto third = retrieve(source);
    EXPECT_EQ(third.at(0).asSuccess()->cacheType, CacheType::disk);
    EXPECT_EQ(server.hits("/photo.png"), 1);
}

TEST_F(ImageManagerTest, KeepsProcessedImagesApartByProcessor) {
    const auto source = ImageResource(server.url("/photo.png")).asSource();
    const auto processor = DownsamplingImageProcessor::make({10, 10});
    auto small = retrieve(source, {LoadOption::processor(processor)});
    ASSERT_TRUE(small.at(0).isSuccess());
    EXPECT_EQ(small[0].asSuccess()->image.size(), (CoreGraphics::CGSize{10, 5}));
    EXPECT_TRUE(manager->cache()->isCached(source.cacheKey(), processor->identifier()));
    EXPECT_FALSE(manager->cache()->isCached(source.cacheKey()));
}

TEST_F(ImageManagerTest, ReportsFailuresOnce) {
    auto missing = retrieve(ImageResource(server.url("/missing.png")).asSource());
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].asFailure()->kind(), ImageCacheError::Kind::badStatus);
    auto broken = retrieve(ImageResource(server.url("/broken.png")).asSource());
    EXPECT_EQ(broken.at(0).asFailure()->kind(), ImageCacheError::Kind::processingFailed);
}

TEST_F(ImageManagerTest, ReadsLocalFiles) {
    const auto path = root.path() / "local.png";
    const auto png = Testing::makePNG(6, 6);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    const auto url = Foundation::URL::fileURLWithPath(path.string());
    auto result = retrieve(ImageResource(url).asSource());
    ASSERT_TRUE(result.at(0).isSuccess());
    auto missing =
        retrieve(ImageResource(Foundation::URL::fileURLWithPath((root.path() / "none.png").string())).asSource());
    EXPECT_EQ(missing.at(0).asFailure()->kind(), ImageCacheError::Kind::fileUnreadable);
}

// A local file past the bound is not read (a sparse 2 GiB file costs no disk here): it loads as
// unreadable, which the widgets show as a missing picture.
TEST_F(ImageManagerTest, ALocalFileLargerThanTheBoundIsUnreadable) {
    const auto path = root.path() / "huge.png";
    const auto png = Testing::makePNG(6, 6);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
    auto huge = retrieve(ImageResource(Foundation::URL::fileURLWithPath(path.string())).asSource());
    EXPECT_EQ(huge.at(0).asFailure()->kind(), ImageCacheError::Kind::fileUnreadable);
    std::filesystem::resize_file(path, ImageManager::maximumLocalFileBytes);
    auto atTheBound = retrieve(ImageResource(Foundation::URL::fileURLWithPath(path.string())).asSource());
    EXPECT_TRUE(atTheBound.at(0).isSuccess());  // PNG ignores what follows its end
}

// Something other than a regular file of one name within the bound in an entry's place is never
// read. A regular file past the bound (no entry the store writes) is removed and the image loaded
// again and stored, as is a second name of another file (the store's entry takes the name; the
// other file stays as it was); anything else (a folder, a link, a pipe) is no file the store wrote:
// it stays as it is, and the image is loaded from its source every time, without a disk entry.
TEST_F(ImageManagerTest, AnEntryThatIsNoRegularFileWithinTheBoundIsNotReadAndOnlyAPlainFileIsReplaced) {
    namespace fs = std::filesystem;
    const auto source = ImageResource(server.url("/photo.png")).asSource();
    const fs::path entry = manager->cache()->diskPath(source.cacheKey());
    const fs::path elsewhere = root.path() / "elsewhere.png";
    const auto png = Testing::makePNG(40, 20);
    std::ofstream(elsewhere, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    const struct {
        std::string name;
        std::function<void()> place;
        bool replaced;
    } cases[] = {
        {"a folder", [&] { fs::create_directories(entry / "inside"); }, false},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", entry); }, false},
        {"a link to a good entry", [&] { fs::create_symlink(elsewhere, entry); }, false},
        // A second name of another file: the store renames its own entry into the name's place.
        {"a hard link to a good entry", [&] { fs::create_hard_link(elsewhere, entry); }, true},
        {"a pipe nobody writes", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }, false},
        {"a sparse file past the bound",
         [&] {
             std::ofstream(entry, std::ios::binary) << "x";
             fs::resize_file(entry, std::uintmax_t{1} << 30);
         },
         true},
    };
    const auto linkedTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    fs::last_write_time(elsewhere, linkedTime);
    int hits = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->cache()->clearMemoryCache();
        fs::create_directories(entry.parent_path());
        c.place();
        const fs::file_type placed = fs::symlink_status(entry).type();
        EXPECT_EQ(manager->cache()->imageCachedType(source.cacheKey()), CacheType::none);
        EXPECT_FALSE(manager->cache()->retrieveDataInDiskCache(source.cacheKey()));
        auto result = retrieve(source);
        ASSERT_TRUE(result.at(0).isSuccess());
        EXPECT_EQ(result[0].asSuccess()->cacheType, CacheType::none);
        EXPECT_EQ(server.hits("/photo.png"), ++hits);
        if (c.replaced) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
            EXPECT_TRUE(manager->cache()->retrieveDataInDiskCache(source.cacheKey()));
        } else {
            EXPECT_EQ(fs::symlink_status(entry).type(), placed) << "what was in the entry's place stays";
            EXPECT_FALSE(manager->cache()->retrieveDataInDiskCache(source.cacheKey()));
        }
        fs::remove_all(entry);
    }
    std::ifstream linked(elsewhere, std::ios::binary);
    const std::vector<std::uint8_t> after{std::istreambuf_iterator<char>(linked), std::istreambuf_iterator<char>()};
    EXPECT_EQ(after, png) << "a linked file is never written through";
    EXPECT_EQ(fs::last_write_time(elsewhere), linkedTime) << "nor marked as used";
}

// A picture whose bytes give no image is remembered as failed: the next requests fail at once,
// without loading it again, also in another process (a cache of the same folder); once the failure
// is older than the cache's failure memory, or a good picture is stored, it is loaded again.
TEST_F(ImageManagerTest, AFailedPictureIsRememberedForAWhile) {
    namespace fs = std::filesystem;
    const auto source = ImageResource(server.url("/broken.png")).asSource();
    const auto first = retrieve(source);
    EXPECT_EQ(first.at(0).asFailure()->kind(), ImageCacheError::Kind::processingFailed);
    EXPECT_EQ(server.hits("/broken.png"), 1);
    EXPECT_EQ(retrieve(source).at(0).asFailure()->kind(), ImageCacheError::Kind::processingFailed);
    EXPECT_EQ(server.hits("/broken.png"), 1) << "remembered in this process";
    EXPECT_FALSE(manager->cache()->isCached(source.cacheKey()));

    // Another process: a new cache of the same folder.
    auto cache = std::make_shared<ImageCache>(manager->cache()->name());
    EXPECT_TRUE(cache->hasRecentFailure(source.cacheKey()));
    const fs::path marker = fs::path(cache->diskPath(source.cacheKey()).string() + ".failed");
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(marker)));

    // Past the failure memory (30 minutes by default) the picture is tried again.
    fs::last_write_time(marker, fs::file_time_type::clock::now() - std::chrono::minutes(31));
    EXPECT_FALSE(cache->hasRecentFailure(source.cacheKey()));
    EXPECT_TRUE(manager->cache()->hasRecentFailure(source.cacheKey())) << "the first process still remembers";
    ASSERT_TRUE(cache->storeToDisk(Testing::makePNG(4, 4), source.cacheKey()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(marker))) << "a stored picture clears the failure";
}

// A fault of the network or of the server says nothing of the picture: it is not remembered as
// failed, and once the server answers again the picture loads. Only a picture that downloaded and
// gave no image, or whose picture was past the size cap, is remembered.
TEST_F(ImageManagerTest, ANetworkOrServerFaultIsNotRememberedAsABrokenPicture) {
    manager = ImageManager::make(
        {.cache = manager->cache(),
         .downloader = std::make_shared<ImageDownloader>(ImageDownloader::Options{.maximumResponseBytes = 1000}),
         .callbackQueue = Testing::wakingMainQueue()});
    const auto png = Testing::makePNG(8, 8);
    ASSERT_LE(png.size(), 1000u);
    const std::vector<std::uint8_t> errorPage(5000, 'x');
    const Foundation::URL refused = [] {
        const Testing::LoopbackServer closed;
        return closed.url("/refused.png");
    }();
    const struct {
        const char* name;
        Foundation::URL url;
        std::function<void()> fault;
        ImageCacheError::Kind kind;
        bool remembered;
    } cases[] = {
        {"no server listening", refused, [] {}, ImageCacheError::Kind::requestFailed, false},
        {"a server error", server.url("/error.png"), [&] { server.serve("/error.png", {}, "text/plain", 500); },
         ImageCacheError::Kind::badStatus, false},
        {"a busy server's error page past the size cap", server.url("/busy.png"),
         [&] { server.serve("/busy.png", errorPage, "text/html", 503); }, ImageCacheError::Kind::badStatus, false},
        {"a picture past the size cap", server.url("/huge.png"),
         [&] { server.serve("/huge.png", errorPage, "image/png"); }, ImageCacheError::Kind::responseTooLarge, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = ImageResource(c.url).asSource();
        c.fault();
        const auto failed = retrieve(source);
        ASSERT_TRUE(failed.at(0).isFailure());
        EXPECT_EQ(failed[0].asFailure()->kind(), c.kind);
        EXPECT_EQ(manager->cache()->hasRecentFailure(source.cacheKey()), c.remembered);
        EXPECT_EQ(ImageCache(manager->cache()->name()).hasRecentFailure(source.cacheKey()), c.remembered)
            << "another process";
        if (c.url == refused) continue;
        server.serve(c.url.path(), png, "image/png");  // the server is back, the picture there
        EXPECT_EQ(retrieve(source).at(0).isSuccess(), !c.remembered);
    }
}

// A processor that runs out of memory (or throws anything else) fails its load; the process and
// the manager's queue go on.
TEST_F(ImageManagerTest, AnExceptionOfTheLoadIsAFailedLoad) {
    struct Throwing final : ImageProcessor {
        std::function<void()> raise;
        explicit Throwing(std::function<void()> r) : raise(std::move(r)) {}
        std::string identifier() const override { return "throwing"; }
        std::optional<UIKit::UIImage> process(const ImageProcessItem&, const LoadOptions&) const override {
            raise();
            return std::nullopt;
        }
    };
    const std::vector<std::function<void()>> raises = {[] { throw std::bad_alloc(); },
                                                       [] { throw std::length_error("vector"); }};
    for (const auto& raise : raises) {
        auto failed = retrieve(ImageResource(server.url("/photo.png")).asSource(),
                               {LoadOption::processor(std::make_shared<Throwing>(raise))});
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].asFailure()->kind(), ImageCacheError::Kind::processingFailed);
    }
    EXPECT_TRUE(retrieve(ImageResource(server.url("/other.png")).asSource()).at(0).isSuccess());
}

// The manager hands its processor the load's cancellation. A load cancelled (at its caller's
// deadline) while its decode waits for room among the process's decodes ends as cancelled: the
// decode gives up with no image, and the picture, of which nothing is known, is not remembered as
// failed. One cancelled while its decode is at work is remembered for those bytes, as a failed load
// is: loaded again, it fails at once rather than paying the whole deadline again, while other bytes
// at the same address load. No stored entry goes.
TEST_F(ImageManagerTest, ALoadCutWhileItsDecodeWorksIsRememberedForItsBytes) {
    // Waits, as a decode waiting for room or one at work does, until its load is cancelled, then
    // gives no image; with no promise to keep, decodes as the default processor does.
    struct Decoding final : ImageProcessor {
        std::promise<void>* started;
        bool atWork;
        std::atomic<int>* calls;
        Decoding(std::promise<void>* s, bool w, std::atomic<int>* c) : started(s), atWork(w), calls(c) {}
        std::string identifier() const override { return "decoding"; }
        std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const override {
            ++*calls;
            if (!started) return DefaultImageProcessor::shared()->process(item, options);
            const auto limits = decodeLimits(options);
            EXPECT_TRUE(limits.cancellation && limits.decodesAtWork)
                << "the processor is handed the load's cancellation";
            if (!limits.cancellation || !limits.decodesAtWork) return std::nullopt;
            if (atWork) ++*limits.decodesAtWork;
            std::promise<void> cancelled;
            const auto wakes = limits.cancellation->onCancel([&] { cancelled.set_value(); });
            started->set_value();
            cancelled.get_future().wait();
            if (atWork) --*limits.decodesAtWork;
            return std::nullopt;
        }
    };
    const auto work = Dispatch::SerialQueue::create("loads");
    manager =
        ImageManager::make({.cache = manager->cache(), .workQueue = work, .callbackQueue = Testing::wakingMainQueue()});
    for (const bool atWork : {false, true}) {
        SCOPED_TRACE(atWork ? "cut at work" : "cut waiting for room");
        manager->cache()->clearDiskCache();
        const auto picture = Testing::makePNG(40, 20);
        server.serve("/changing.png", picture, "image/png");
        const auto source = ImageResource(server.url("/changing.png")).asSource();
        ASSERT_TRUE(manager->cache()->storeToDisk(picture, source.cacheKey()));
        std::promise<void> started;
        std::atomic<int> calls{0};
        std::optional<ImageCacheError> error;
        auto task = manager->retrieveImage(
            source, {LoadOption::processor(std::make_shared<Decoding>(&started, atWork, &calls))},
            [&](const RetrieveResultOrError& r) { error = *r.asFailure(); });
        started.get_future().wait();
        task->cancel();
        ASSERT_TRUE(runMainUntil([&] { return error.has_value(); }));
        EXPECT_EQ(error->kind(), ImageCacheError::Kind::cancelled);
        std::promise<void> loadEnded;
        work->async([&] { loadEnded.set_value(); });
        loadEnded.get_future().wait();
        EXPECT_FALSE(manager->cache()->hasRecentFailure(source.cacheKey(), "decoding"));
        EXPECT_EQ(manager->cache()->hasRecentCutLoad(source.cacheKey(), "decoding", ImageCache::bytesDigest(picture)),
                  atWork);
        EXPECT_TRUE(manager->cache()->retrieveDataInDiskCache(source.cacheKey())) << "the stored entry stays";
        // Loaded again, from another process's manager too.
        const auto again = ImageManager::make(
            {.cache = std::make_shared<ImageCache>("test"), .callbackQueue = Testing::wakingMainQueue()});
        calls = 0;
        const auto loaded =
            retrieve(again, source, {LoadOption::processor(std::make_shared<Decoding>(nullptr, atWork, &calls))});
        EXPECT_EQ(loaded.at(0).isSuccess(), !atWork);
        EXPECT_EQ(calls.load(), atWork ? 0 : 1);
        // Other bytes at the same address are tried.
        server.serve("/changing.png", Testing::makePNG(8, 8), "image/png");
        EXPECT_TRUE(
            retrieve(again, source, {LoadOption::processor(std::make_shared<Decoding>(nullptr, atWork, &calls))})
                .at(0)
                .isSuccess());
    }
}

TEST_F(ImageManagerTest, ACancelledLoadReportsCancelledExactlyOnce) {
    server.stall("/photo.png");  // the load is under way when it is cancelled
    int calls = 0;
    std::optional<ImageCacheError> error;
    auto task = manager->retrieveImage(ImageResource(server.url("/photo.png")).asSource(), {},
                                       [&](const RetrieveResultOrError& r) {
                                           ++calls;
                                           if (r.isFailure()) error = *r.asFailure();
                                       });
    task->cancel();
    task->cancel();
    ASSERT_TRUE(runMainUntil([&] { return calls > 0; }));
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error->kind(), ImageCacheError::Kind::cancelled);
}

}  // namespace
}  // namespace ImageCache
