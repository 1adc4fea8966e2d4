// ErrorReportHTTPEventFingerprinter: decides what happens to a crash reporter's automatic
// failed-HTTP-request event: send it unchanged, drop it, or send it grouped by a fingerprint.
//
// Only "HTTPClientError" events whose value holds "status code: <digits>" are shaped. Failures of
// hosts outside the program's own back end, 401s, maintenance / unsupported-version answers (header
// "x-vuriz-error-code" 1 or 5), 403s not answered by the server, four expected requests, 408 and 503
// are dropped; others are grouped by status (502 alone, 5xx together) and by the path with identifiers
// replaced by "{id}". Pure functions; thread-safe.
//
//   auto outcome = ErrorReportHTTPEventFingerprinter::resolve("HTTPClientError", "… status code: 404",
//                                                             "https://api.vuriz.com/v1/users/42", "GET", std::nullopt);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace VurizLogging {

struct ErrorReportHTTPEventFingerprinter {
    // What to do with the event.
    class Resolution {
    public:
        // Send with this fingerprint, exception type, exception value and added tags.
        struct Fingerprint {
            std::vector<std::string> fingerprint;
            std::string type;
            std::string value;
            std::map<std::string, std::string> tags;
            friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
        };
        struct Passthrough {
            friend bool operator==(const Passthrough&, const Passthrough&) = default;
        };
        struct Drop {
            friend bool operator==(const Drop&, const Drop&) = default;
        };

        static Resolution fingerprint(std::vector<std::string> fingerprint, std::string type, std::string value,
                                      std::map<std::string, std::string> tags) {
            return Resolution(Fingerprint{std::move(fingerprint), std::move(type), std::move(value), std::move(tags)});
        }
        static Resolution passthrough() { return Resolution(Passthrough{}); }
        static Resolution drop() { return Resolution(Drop{}); }

        bool isFingerprint() const { return std::holds_alternative<Fingerprint>(value_); }
        bool isPassthrough() const { return std::holds_alternative<Passthrough>(value_); }
        bool isDrop() const { return std::holds_alternative<Drop>(value_); }
        const Fingerprint* asFingerprint() const { return std::get_if<Fingerprint>(&value_); }

        friend bool operator==(const Resolution&, const Resolution&) = default;

    private:
        template <class Case>
        explicit Resolution(Case value) : value_(std::in_place_type<Case>, std::move(value)) {}
        std::variant<Passthrough, Drop, Fingerprint> value_;
    };

    // A request whose failure is expected and never reported.
    struct IgnoredFirstPartyRequest {
        std::string method;
        std::string path;
        std::int64_t statusCode = 0;
        friend bool operator==(const IgnoredFirstPartyRequest&, const IgnoredFirstPartyRequest&) = default;
    };

    // Where a host belongs.
    enum class HostCategory {
        firstParty,   // the program's own back end
        thirdParty,   // any other host
        development,  // development tunnels and preview hosts
    };

    // The two domain suffixes of the public development-tunnel service.
    static constexpr std::string_view tunnelSuffixes[] = {".tunnelhub.io", ".tunnelhub.app"};
    // The preview host of the global development domain.
    static constexpr std::string_view previewHost = "preview.dev.vuriz.com";
    // The second-level name every first-party domain shares.
    static constexpr std::string_view sharedSecondLevelName = "vuriz";

    // Returns what to do with a failed-request event (see the file comment).
    static Resolution resolve(const std::optional<std::string>& exceptionType,
                              const std::optional<std::string>& exceptionValue,
                              const std::optional<std::string>& urlString, const std::optional<std::string>& method,
                              const std::optional<std::map<std::string, std::string>>& responseHeaders);

    // Returns the four requests whose failures are expected.
    static const std::vector<IgnoredFirstPartyRequest>& ignoredFirstPartyRequests();

    // Returns the category of a lower-cased host.
    static HostCategory hostCategory(std::string_view host);

    // Returns `path` with UUIDs, hexadecimal runs of 24 or more and numeric segments replaced by "{id}".
    static std::string normalizedPath(std::string_view path);

    // Returns the integer value of the "x-vuriz-error-code" header (name in any capitals), or none.
    static std::optional<std::int64_t> errorCode(const std::optional<std::map<std::string, std::string>>& headers);

    // Returns true when there are no headers or one is named "server" (any capitals).
    static bool hasServerHeader(const std::optional<std::map<std::string, std::string>>& headers);
};

}  // namespace VurizLogging
