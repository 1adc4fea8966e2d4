#include "ImageCache/ImageManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "ImageCache/Testing/MainLoop.h"
#include "support/LoadingFixture.h"

namespace ImageCache {
namespace {

using ImageCacheTestSupport::LoadingFixture;
using Testing::runMainUntil;

class ImageManagerTest : public LoadingFixture {
protected:
    std::vector<RetrieveResultOrError> retrieve(const Source& source, const LoadOptions& options = {}) {
        std::vector<RetrieveResultOrError> results;
        manager->retrieveImage(source, options, [&](const RetrieveResultOrError& r) { results.push_back(r); });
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

// What may stand in an entry's place on disk: each is dropped without being read whole, and the
// image is loaded again from its source and stored as a good entry.
TEST_F(ImageManagerTest, AnEntryThatIsNoRegularFileWithinTheBoundIsDroppedAndLoadedAgain) {
    namespace fs = std::filesystem;
    const auto source = ImageResource(server.url("/photo.png")).asSource();
    const fs::path entry = manager->cache()->diskPath(source.cacheKey());
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a folder", [&] { fs::create_directories(entry / "inside"); }},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", entry); }},
        {"a link to a good entry",
         [&] {
             const auto png = Testing::makePNG(40, 20);
             std::ofstream(root.path() / "elsewhere.png", std::ios::binary)
                 .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
             fs::create_symlink(root.path() / "elsewhere.png", entry);
         }},
        {"a pipe nobody writes", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
        {"a sparse file past the bound",
         [&] {
             std::ofstream(entry, std::ios::binary) << "x";
             fs::resize_file(entry, std::uintmax_t{1} << 30);
         }},
    };
    int hits = 0;
    for (const auto& [name, place] : cases) {
        SCOPED_TRACE(name);
        manager->cache()->clearMemoryCache();
        manager->cache()->clearDiskCache();
        fs::create_directories(entry.parent_path());
        place();
        EXPECT_EQ(manager->cache()->imageCachedType(source.cacheKey()), CacheType::none);
        EXPECT_FALSE(manager->cache()->retrieveDataInDiskCache(source.cacheKey()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        place();
        auto result = retrieve(source);
        ASSERT_TRUE(result.at(0).isSuccess());
        EXPECT_EQ(result[0].asSuccess()->cacheType, CacheType::none);
        EXPECT_EQ(server.hits("/photo.png"), ++hits);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        EXPECT_TRUE(manager->cache()->retrieveDataInDiskCache(source.cacheKey()));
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

TEST_F(ImageManagerTest, ACancelledLoadReportsCancelledExactlyOnce) {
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
