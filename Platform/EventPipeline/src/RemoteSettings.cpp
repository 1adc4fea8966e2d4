// The pipeline's remote settings: the cached copy ("settings.json" of the storage folder) or the
// defaults at start, then one request to the settings endpoint, whose answer is cached and handed to
// every step. The pipeline waits for that request (answered or not) before it sends. Settings are a
// small JSON object (an entry of a few keys per destination): an answer, or a cached copy, larger than
// `kMaximumSettingsBytes` is refused, and the session stops reading an answer at that size, counted
// after decoding.
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/PercentEncoding.h"
#include "Foundation/URLError.h"
#include "PipelineImpl.h"
#include "Support.h"

namespace EventPipeline {

using Foundation::AnyValue;

void Pipeline::Impl::applySettings(const Settings& fresh, UpdateType type) {
    {
        std::lock_guard lock(settingsMutex);
        settings = fresh;
    }
    for (const auto& step : snapshot()) step->update(fresh, type);
}

void Pipeline::Impl::loadInitialSettings() {
    Settings initial = config.defaultSettings.value_or(defaultSettings(config.apiHost));
    if (auto text = readFile(settingsFile, detail::kMaximumSettingsBytes)) {
        try {
            const AnyValue json = Foundation::JSONSerialization::jsonObject(*text);
            if (const auto* d = json.asDictionary()) initial = Settings{*d};
        } catch (const std::exception&) {
            log(LogLevel::warning, "the cached settings are unreadable; using the default settings");
        }
    }
    std::lock_guard lock(settingsMutex);
    settings = std::move(initial);
}

void Pipeline::Impl::fetchSettings() {
    // The key stays one path segment: "/" is escaped too.
    std::string key;
    for (char c : Foundation::addingPercentEncoding(config.writeKey, Foundation::URLCharacterSet::urlPathAllowed)) {
        key += c == '/' ? std::string("%2F") : std::string(1, c);
    }
    HTTP::URLRequest request;
    request.url = detail::endpointURL(config.cdnHost, "/projects/" + key + "/settings");
    request.timeoutInterval = config.requestTimeout;
    request.headers.add("Accept", "application/json");
    std::weak_ptr<Impl> weak = weak_from_this();
    session->request(std::move(request))->responseData(work, {}, [weak](HTTP::DataResponse response) {
        if (auto self = weak.lock()) self->onSettings(response);
    });
}

// On `work`.
void Pipeline::Impl::onSettings(const HTTP::DataResponse& response) {
    const int status = response.response ? response.response->statusCode : 0;
    std::optional<AnyValue::Dictionary> fresh;
    // A successful body is the result's value; a failed one is `data`.
    const auto* body =
        response.result.asSuccess() ? response.result.asSuccess() : (response.data ? &*response.data : nullptr);
    if (status >= 200 && status < 300 && body) {
        try {
            const std::string text(body->begin(), body->end());
            const AnyValue json = Foundation::JSONSerialization::jsonObject(text);
            if (const auto* d = json.asDictionary()) fresh = *d;
        } catch (const std::exception&) {}
    }
    const auto* failure = response.result.asFailure();
    const bool tooLarge = failure && failure->underlyingError() &&
                          failure->underlyingError()->code() ==
                              static_cast<std::int64_t>(Foundation::URLError::Code::dataLengthExceedsMaximum);
    if (fresh) {
        // Written only as the next process will read it: no larger than an answer may be.
        const std::string text = Foundation::JSONSerialization::string(AnyValue(*fresh));
        if (text.size() > detail::kMaximumSettingsBytes) {
            log(LogLevel::warning, "the settings are not cached: " + std::to_string(text.size()) + " bytes as written");
        } else if (auto ec = saveFile(text, settingsFile)) {
            log(LogLevel::warning, "cannot cache the settings: " + ec.message());
        }
        applySettings(Settings{*fresh}, UpdateType::refresh);
    } else if (tooLarge) {
        log(LogLevel::warning, "the settings answer is larger than " + std::to_string(detail::kMaximumSettingsBytes) +
                                   " bytes; keeping the settings in effect");
    } else {
        log(LogLevel::info,
            status != 0 ? "the settings request answered " + std::to_string(status) + "; keeping the settings in effect"
                        : std::string("the settings request failed; keeping the settings in effect"));
    }
    endWait(nullptr);
}

}  // namespace EventPipeline
