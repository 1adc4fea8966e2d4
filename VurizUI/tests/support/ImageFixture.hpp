// A fixture for the kit's image tests: a temporary system root, a loopback server, a loopback port
// that refuses every connection (for an https address, which the plain server cannot answer), the
// main queue under a test scope, and a shared image manager whose completions wake `runMainUntil`.
// Every load the manager started has ended when the test ends, its server and port still held.
#pragma once

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/Testing/ImageFixtures.h"
#include "ImageCache/Testing/LoopbackServer.h"
#include "ImageCache/Testing/MainLoop.h"
#include "TestSupport/RefusingPort.h"

namespace VurizUITest {

class ImageFixture : public ::testing::Test {
protected:
    ImageFixture() {
        manager = ImageCache::ImageManager::make({.cache = std::make_shared<ImageCache::ImageCache>("kit"),
                                                  .workQueue = loads,
                                                  .callbackQueue = ImageCache::Testing::wakingMainQueue()});
        ImageCache::ImageManager::setSharedForTesting(manager);
    }
    ~ImageFixture() override {
        server.releaseAll();
        EXPECT_TRUE(loads->waitUntilIdle()) << "a load of the test did not end";
        ImageCache::ImageManager::setSharedForTesting(nullptr);
    }

    ImageCache::Testing::TemporarySystemRoot root;
    Foundation::ScopedEnvironmentVariable snapshot{"SNAPSHOT_TESTING", std::nullopt};
    Dispatch::MainQueueTestScope scope;
    ImageCache::Testing::LoopbackServer server;
    const TestSupport::RefusingPort refusing;
    std::shared_ptr<ImageCache::Testing::LoadQueue> loads = std::make_shared<ImageCache::Testing::LoadQueue>();
    std::shared_ptr<ImageCache::ImageManager> manager;
};

}  // namespace VurizUITest
