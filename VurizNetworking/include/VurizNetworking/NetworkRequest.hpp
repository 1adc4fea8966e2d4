// NetworkRequest / APIRequest: the request values the networker sends.
//
// A `NetworkRequest` is one exchange as the networker hands it to the HTTP client: the absolute URL
// text, the method, the parameters and how they travel, extra headers, a time-out, whether the retry
// policy may repeat it (and how often) and whether its bodies go to the logs. An `APIRequest` is the
// form of every call to the back-end API: it also keeps the endpoint and version its URL was built
// from, and an optional raw body that replaces the parameters (event streams with a multipart body).
// `adjust` applies the time-out and cache switch to the URL request about to be sent;
// `fillMultipartForm` fills an upload's form: the parts in order, then every text parameter in key
// order (the parameter dictionary is sorted, so the form is the same on every run). Values are made
// once and shared by reference; the mutable fields are not synchronised.
//
//   auto request = APIRequest::make(APIEndpoint::lookupABID("x"), APIVersion::v1, HTTP::HTTPMethod::get(),
//                                   std::nullopt, true, std::nullopt, "https://api.example");
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Result.h"
#include "HTTP/HTTPHeaders.h"
#include "HTTP/HTTPMethod.h"
#include "HTTP/MultipartFormData.h"
#include "HTTP/ParameterEncoding.h"
#include "HTTP/URLRequest.h"
#include "VurizNetworking/APICategory.hpp"
#include "VurizNetworking/APIEndpoint.hpp"
#include "VurizNetworking/APIMultipartParameters.hpp"
#include "VurizNetworking/APIRequestOptions.hpp"
#include "VurizNetworking/APIURLError.hpp"

namespace VurizNetworking {

// Parameters of a request: text keys to JSON-compatible values.
using Parameters = HTTP::Parameters;

class NetworkRequest {
public:
    // How the parameters travel.
    enum class Encoding {
        url,        // URL-encoded pairs (query for GET, HEAD and DELETE, form body otherwise)
        json,       // a JSON object body
        multipart,  // a multipart form upload, filled by fillMultipartForm
    };

    // The fields of a request, in order.
    struct Fields {
        std::string urlString;
        HTTP::HTTPMethod method;
        std::optional<Parameters> parameters;
        Encoding encoding = Encoding::url;
        std::optional<HTTP::HTTPHeaders> headers;
        std::optional<double> timeoutInterval;
        bool retries = false;
        std::optional<unsigned> maxRetries;
        bool logResponseDataToConsole = true;
    };

    explicit NetworkRequest(Fields fields) : fields_(std::move(fields)) {}
    virtual ~NetworkRequest() = default;
    NetworkRequest(const NetworkRequest&) = default;
    NetworkRequest& operator=(const NetworkRequest&) = default;

    const std::string& urlString() const { return fields_.urlString; }
    const HTTP::HTTPMethod& method() const { return fields_.method; }
    Encoding encoding() const { return fields_.encoding; }
    std::optional<double> timeoutInterval() const { return fields_.timeoutInterval; }
    bool retries() const { return fields_.retries; }

    virtual const std::optional<Parameters>& parameters() const { return fields_.parameters; }
    virtual void setParameters(std::optional<Parameters> parameters) { fields_.parameters = std::move(parameters); }
    virtual const std::optional<HTTP::HTTPHeaders>& headers() const { return fields_.headers; }
    virtual void setHeaders(std::optional<HTTP::HTTPHeaders> headers) { fields_.headers = std::move(headers); }
    virtual std::optional<unsigned> maxRetries() const { return fields_.maxRetries; }
    virtual void setMaxRetries(std::optional<unsigned> maxRetries) { fields_.maxRetries = maxRetries; }
    virtual bool logResponseDataToConsole() const { return fields_.logResponseDataToConsole; }
    virtual void setLogResponseDataToConsole(bool value) { fields_.logResponseDataToConsole = value; }

    // Returns the request encoding of `chosen`, else of the method: URL for "GET" and "DELETE",
    // JSON for every other method.
    static Encoding encodingFor(const HTTP::HTTPMethod& method,
                                std::optional<APIParameterEncoding> chosen = std::nullopt);

    // Applies the request's time-out (when set) to `urlRequest` and, when `isHTTPCacheDisabled`,
    // the cache policy that ignores local and remote cache data.
    void adjust(HTTP::URLRequest& urlRequest, bool isHTTPCacheDisabled) const;

    // Fills `form`: every part in order, then every text parameter (in key order) as a text field;
    // parameters of other types are skipped.
    void fillMultipartForm(HTTP::MultipartFormData& form, const APIMultipartParameters& multipart) const;

private:
    Fields fields_;
};

class APIRequest : public NetworkRequest {
public:
    // A literal body that replaces the parameters, with its Content-Type.
    struct BodyOverride {
        std::vector<std::uint8_t> data;
        std::string contentType;
        friend bool operator==(const BodyOverride&, const BodyOverride&) = default;
    };
    // Returns the request of `endpoint` at `version` on `apiBaseURL`, or the URL builder's refusal
    // of a value of the endpoint. Without options: encoding by method, no time-out, no retry cap,
    // bodies logged.
    static Foundation::Result<std::shared_ptr<APIRequest>, APIURLError> make(
        APIEndpoint endpoint, APIVersion version, HTTP::HTTPMethod method, std::optional<Parameters> parameters,
        bool retries, const std::optional<APIRequestOptions>& options, const std::string& apiBaseURL);

    const APIEndpoint& endpoint() const { return endpoint_; }
    APIVersion version() const { return version_; }
    virtual const std::optional<BodyOverride>& bodyOverride() const { return bodyOverride_; }
    virtual void setBodyOverride(std::optional<BodyOverride> body) { bodyOverride_ = std::move(body); }

    APIRequest(Fields fields, APIEndpoint endpoint, APIVersion version)
        : NetworkRequest(std::move(fields)), endpoint_(std::move(endpoint)), version_(version) {}

private:
    APIEndpoint endpoint_;
    APIVersion version_;
    std::optional<BodyOverride> bodyOverride_;
};

// A namespace for debugging helpers of the network layer; it has no members.
struct DebugNetworkProxy {
    DebugNetworkProxy() = delete;
};

}  // namespace VurizNetworking
