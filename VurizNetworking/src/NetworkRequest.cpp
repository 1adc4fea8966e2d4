#include "VurizNetworking/NetworkRequest.hpp"

#include <filesystem>

#include "VurizNetworking/APIURLBuilder.hpp"

namespace VurizNetworking {

NetworkRequest::Encoding NetworkRequest::encodingFor(const HTTP::HTTPMethod& method) {
    return method == HTTP::HTTPMethod::get() || method == HTTP::HTTPMethod::delete_() ? Encoding::url : Encoding::json;
}

void NetworkRequest::adjust(HTTP::URLRequest& urlRequest, bool isHTTPCacheDisabled) const {
    if (fields_.timeoutInterval) urlRequest.timeoutInterval = *fields_.timeoutInterval;
    if (isHTTPCacheDisabled) urlRequest.cachePolicy = HTTP::CachePolicy::reloadIgnoringLocalAndRemoteCacheData;
}

void NetworkRequest::fillMultipartForm(HTTP::MultipartFormData& form, const std::vector<MultipartPart>& parts) const {
    for (const auto& part : parts) {
        if (const auto* data = std::get_if<MultipartPart::Data>(&part.value)) {
            form.append(data->data, data->name);
        } else {
            const auto& file = std::get<MultipartPart::File>(part.value);
            form.append(std::filesystem::path(file.path), file.name, file.fileName, file.mimeType);
        }
    }
    if (const auto& params = parameters()) {
        for (const auto& [key, value] : *params) {
            if (const auto* text = value.asString()) form.append(std::vector<std::uint8_t>(text->begin(), text->end()), key);
        }
    }
}

Foundation::Result<std::shared_ptr<APIRequest>, APIURLError> APIRequest::make(
    APIEndpoint endpoint, APIVersion version, HTTP::HTTPMethod method, std::optional<Parameters> parameters, bool retries,
    const ResolvedOptions& options, const std::string& apiBaseURL) {
    using R = Foundation::Result<std::shared_ptr<APIRequest>, APIURLError>;
    auto url = APIURLBuilder{apiBaseURL}.url(endpoint, version);
    if (const auto* error = url.asFailure()) return R::failure(*error);
    const Encoding encoding = options.encoding.value_or(encodingFor(method));
    Fields fields{.urlString = *url.asSuccess(),
                  .method = std::move(method),
                  .parameters = std::move(parameters),
                  .encoding = encoding,
                  .headers = std::nullopt,
                  .timeoutInterval = options.timeoutInterval,
                  .retries = retries,
                  .maxRetries = options.maxRetries,
                  .logResponseDataToConsole = options.logsResponseData};
    return R::success(std::make_shared<APIRequest>(std::move(fields), std::move(endpoint), version));
}

}  // namespace VurizNetworking
