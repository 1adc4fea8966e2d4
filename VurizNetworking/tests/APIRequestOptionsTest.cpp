#include "VurizNetworking/APIRequestOptions.hpp"

#include <gtest/gtest.h>

namespace VurizNetworking {
namespace {

TEST(APIRequestOptions, Defaults) {
    const APIRequestOptions options;
    EXPECT_TRUE(options.handlesAPIErrors);
    EXPECT_TRUE(options.logsResponseData);
    EXPECT_EQ(options.timeoutInterval, std::nullopt);
    EXPECT_EQ(options.maxRetries, std::nullopt);
    EXPECT_EQ(options.encoding, std::nullopt);
    EXPECT_EQ(options.decoder, nullptr);
    EXPECT_EQ(options.encoder, nullptr);
    EXPECT_EQ(APIRequestOptions::defaultTimeoutInterval, 30.0);
}

TEST(APIRequestOptions, EncodingByMethod) {
    const APIRequestOptions options;
    for (const char* method : {"GET", "DELETE"}) EXPECT_EQ(options.resolvedEncoding(method), APIParameterEncoding::url);
    for (const char* method : {"POST", "PUT", "PATCH", "HEAD", "QUERY"}) {
        EXPECT_EQ(options.resolvedEncoding(method), APIParameterEncoding::json) << method;
    }
    APIRequestOptions json;
    json.encoding = APIParameterEncoding::json;
    EXPECT_EQ(json.resolvedEncoding("GET"), APIParameterEncoding::json);
}

TEST(APIRequestOptions, CopiesShareTheirCoders) {
    APIRequestOptions options;
    options.encoder = std::make_shared<Foundation::JSONEncoder>();
    const APIRequestOptions copy = options;
    EXPECT_EQ(copy.encoder.get(), options.encoder.get());
    EXPECT_EQ(copy.resolvedEncoder().get(), options.encoder.get());
    EXPECT_NE(APIRequestOptions().resolvedDecoder(), nullptr);
}

}  // namespace
}  // namespace VurizNetworking
