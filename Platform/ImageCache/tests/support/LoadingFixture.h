// A test fixture for loads: a temporary system root, a loopback server with fixture images, the main
// queue under a test scope and a manager whose completions wake `runMainUntil`. Every load the
// manager started has ended when the test ends, its server still listening.
#pragma once

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/Testing/ImageFixtures.h"
#include "ImageCache/Testing/LoopbackServer.h"
#include "ImageCache/Testing/MainLoop.h"

namespace ImageCacheTestSupport {

class LoadingFixture : public ::testing::Test {
protected:
    LoadingFixture() {
        server.serve("/photo.png", ImageCache::Testing::makePNG(40, 20), "image/png");
        server.serve("/other.png", ImageCache::Testing::makePNG(8, 8), "image/png");
        server.serve("/broken.png", ImageCache::Testing::bytes("not an image"), "image/png");
        manager = ImageCache::ImageManager::make({.cache = std::make_shared<ImageCache::ImageCache>("test"),
                                                  .workQueue = loads,
                                                  .callbackQueue = ImageCache::Testing::wakingMainQueue()});
        ImageCache::ImageManager::setSharedForTesting(manager);
    }
    ~LoadingFixture() override {
        server.releaseAll();
        EXPECT_TRUE(loads->waitUntilIdle()) << "a load of the test did not end";
        ImageCache::ImageManager::setSharedForTesting(nullptr);
    }

    ImageCache::Testing::TemporarySystemRoot root;
    Dispatch::MainQueueTestScope scope;
    ImageCache::Testing::LoopbackServer server;
    std::shared_ptr<ImageCache::Testing::LoadQueue> loads = std::make_shared<ImageCache::Testing::LoadQueue>();
    std::shared_ptr<ImageCache::ImageManager> manager;
};

}  // namespace ImageCacheTestSupport
