/*
 * Turns call options into request values, then applies them once the HTTP layer is building the
 * request. APIRequest::make settles the URL and the encoding first and hands out a request only
 * when the URL could be built. adjust and fillMultipartForm run later, on the URL request and form
 * passed to them.
 */
#include "VurizNetworking/NetworkRequest.hpp"

#include <filesystem>

#include "VurizNetworking/APIURLBuilder.hpp"

namespace VurizNetworking {

NetworkRequest::Encoding NetworkRequest::encodingFor(const HTTP::HTTPMethod& method,
                                                     std::optional<APIParameterEncoding> chosen) {
    // An explicit choice wins; the method's default counts only when none was given.
    const auto encoding = chosen.value_or(defaultParameterEncoding(method.rawValue));
    return encoding == APIParameterEncoding::url ? Encoding::url : Encoding::json;
}

void NetworkRequest::adjust(HTTP::URLRequest& urlRequest, bool isHTTPCacheDisabled) const {
    // With no timeout of its own, the request keeps the interval it arrived with.
    if (fields_.timeoutInterval) urlRequest.timeoutInterval = *fields_.timeoutInterval;
    if (isHTTPCacheDisabled) urlRequest.cachePolicy = HTTP::CachePolicy::reloadIgnoringLocalAndRemoteCacheData;
}

void NetworkRequest::fillMultipartForm(HTTP::MultipartFormData& form, const APIMultipartParameters& multipart) const {
    for (const auto& part : multipart.parts) {
        if (const auto* data = part.asData()) {
            form.append(data->data, data->name);
        } else if (const auto* file = part.asFile()) {
            form.append(std::filesystem::path(file->url.path()), file->name, file->fileName, file->mimeType);
        }
    }
    // Only string values become form fields, named by their key; other values are skipped without
    // an error.
    if (const auto& params = parameters()) {
        for (const auto& [key, value] : *params) {
            if (const auto* text = value.asString())
                form.append(std::vector<std::uint8_t>(text->begin(), text->end()), key);
        }
    }
}

Foundation::Result<std::shared_ptr<APIRequest>, APIURLError> APIRequest::make(
    APIEndpoint endpoint, APIVersion version, HTTP::HTTPMethod method, std::optional<Parameters> parameters,
    bool retries, const std::optional<APIRequestOptions>& options, const std::string& apiBaseURL) {
    using R = Foundation::Result<std::shared_ptr<APIRequest>, APIURLError>;
    auto url = APIURLBuilder{apiBaseURL}.url(endpoint, version);
    if (const auto* error = url.asFailure()) return R::failure(*error);
    const Encoding encoding = encodingFor(method, options ? options->encoding : std::nullopt);
    // Without options there is no timeout or retry cap here, and response logging is on. With
    // options, their values are copied, so nothing refers back to them later.
    Fields fields{.urlString = *url.asSuccess(),
                  .method = std::move(method),
                  .parameters = std::move(parameters),
                  .encoding = encoding,
                  .headers = std::nullopt,
                  .timeoutInterval = options ? options->timeoutInterval : std::nullopt,
                  .retries = retries,
                  .maxRetries = options ? options->maxRetries : std::nullopt,
                  .logResponseDataToConsole = options ? options->logsResponseData : true};
    return R::success(std::make_shared<APIRequest>(std::move(fields), std::move(endpoint), version));
}

}  // namespace VurizNetworking
