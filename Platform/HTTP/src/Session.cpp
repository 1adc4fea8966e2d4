/*
 * Builds a session's shared core and turns URLs, parameters and multipart forms into data
 * requests. Each path ends in `detail::makeDataRequest`, which gets either a finished URL request
 * or a function that makes one later. Plain requests are made during the call, while an upload
 * puts off its encoding and pairs it with a cleanup for the file it may write. On every path the
 * session's headers go in last, filling only the gaps left by the caller.
 */
#include "HTTP/Session.h"

#include <filesystem>
#include <random>

#include <unistd.h>

#include "Dispatch/SerialQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/URL.h"
#include "RequestImpl.h"

namespace HTTP {
namespace {

// Returns the URL request for `url`, or throws invalidURL unless it is an absolute http(s) URL.
URLRequest makeURLRequest(const std::string& url, HTTPMethod method, const std::optional<HTTPHeaders>& headers,
                          const SessionConfiguration& configuration) {
    const auto parsed = Foundation::URL::fromString(url);
    const auto scheme = parsed ? parsed->scheme() : std::nullopt;
    if (!parsed || !scheme || (*scheme != "http" && *scheme != "https") || !parsed->host()) {
        throw HTTPClientError::invalidURL(url);
    }
    URLRequest request;
    request.url = url;
    request.method = std::move(method);
    if (headers) request.headers = *headers;
    request.timeoutInterval = configuration.timeoutIntervalForRequest;
    return request;
}

// A header already in the request wins over the session's of the same name. Callers must therefore
// run this after the modifier and the encoding, or a session default could take the place of a
// value those would set.
void addSessionHeaders(URLRequest& request, const SessionConfiguration& configuration) {
    for (const auto& header : configuration.headers) {
        if (!request.headers.contains(header.name)) request.headers.add(header.name, header.value);
    }
}

// Returns a new name for a large form's file in the user's own folder of the temporary folder, made
// private (0700) when missing. The folder is the user's, by user id: a folder of one name for every
// user would let whoever made it first read other users' uploads, or refuse theirs. One that is not
// the user's own (another's, or writable by someone else) is refused, and so is the form.
std::filesystem::path temporaryFormPath() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vuriz-http-multipart-" + std::to_string(static_cast<unsigned long>(::geteuid())));
    std::error_code error;
    if (const auto opened = Foundation::FileManager::defaultManager().openDataFolder(folder.string(), true, error);
        !opened) {
        throw HTTPClientError::multipartEncodingFailed("the folder " + folder.string() +
                                                       " for the form cannot be used: " + error.message());
    }
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> distribution;
    // The name takes 22 of the 40 bytes: 5 for "form-", 16 for the zero-padded hexadecimal digits
    // and 1 for the terminator.
    char name[40];
    std::snprintf(name, sizeof name, "form-%016llx", static_cast<unsigned long long>(distribution(device)));
    return folder / name;
}

}  // namespace

std::shared_ptr<Session> Session::create(SessionConfiguration configuration,
                                         std::shared_ptr<Dispatch::Scheduler> scheduler,
                                         std::shared_ptr<Dispatch::Queue> rootQueue) {
    auto core = std::make_shared<Core>();
    core->scheduler = scheduler ? std::move(scheduler) : Dispatch::Scheduler::system();
    // The default queue is built on `core->scheduler`, so the scheduler must be settled first.
    core->rootQueue =
        rootQueue ? std::move(rootQueue) : Dispatch::SerialQueue::create("HTTP.Session.rootQueue", core->scheduler);
    // The engine's settings are taken from `configuration` before it is moved into the core below;
    // after the move its members could be empty.
    core->engine = std::make_unique<detail::TransferEngine>(
        detail::TransferSettings{configuration.certificateAuthorityFile, configuration.maximumResponseBytes,
                                 configuration.timeoutIntervalForResource});
    core->configuration = std::move(configuration);
    // The session must be owned by a shared pointer from the start, because `request` and `upload`
    // call `shared_from_this()`.
    return std::shared_ptr<Session>(new Session(std::move(core)));
}

Session::Session(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Session::~Session() = default;

const SessionConfiguration& Session::configuration() const { return core_->configuration; }
const std::shared_ptr<Dispatch::Scheduler>& Session::scheduler() const { return core_->scheduler; }
const std::shared_ptr<Dispatch::Queue>& Session::rootQueue() const { return core_->rootQueue; }

std::shared_ptr<DataRequest> Session::request(const std::string& url, HTTPMethod method,
                                              const std::optional<Parameters>& parameters,
                                              const ParameterEncoding& encoding,
                                              const std::optional<HTTPHeaders>& headers,
                                              std::shared_ptr<RequestInterceptor> interceptor,
                                              RequestModifier modifier) {
    // The encoding is applied now, since the caller's encoding object need not outlive this call.
    std::optional<URLRequest> made;
    // Only an HTTPClientError is turned into a failed attempt; an exception of another type, from
    // the modifier for example, leaves this call and reaches the caller.
    try {
        URLRequest request = makeURLRequest(url, std::move(method), headers, core_->configuration);
        // The modifier runs before the encoding, so the encoder sees the modified URL, method and
        // headers, and the parameters are applied to that result.
        if (modifier) modifier(request);
        request = encoding.encode(std::move(request), parameters);
        addSessionHeaders(request, core_->configuration);
        made = std::move(request);
    } catch (const HTTPClientError& error) {
        // The failure is the first attempt's, offered to the retriers like any other.
        return detail::makeDataRequest(
            shared_from_this(), core_, std::move(interceptor), [error]() -> URLRequest { throw error; }, nullptr, true);
    }
    return detail::makeDataRequest(shared_from_this(), core_, std::move(interceptor), nullptr, nullptr, true,
                                   std::move(made));
}

// Takes the caller's request as it stands: the URL is not checked here and the configuration's
// time-out is not applied, only missing session headers are added.
std::shared_ptr<DataRequest> Session::request(URLRequest urlRequest, std::shared_ptr<RequestInterceptor> interceptor) {
    addSessionHeaders(urlRequest, core_->configuration);
    return detail::makeDataRequest(shared_from_this(), core_, std::move(interceptor), nullptr, nullptr, true,
                                   std::move(urlRequest));
}

std::shared_ptr<DataRequest> Session::upload(const std::function<void(MultipartFormData&)>& fill,
                                             const std::string& url, HTTPMethod method,
                                             const std::optional<HTTPHeaders>& headers,
                                             std::shared_ptr<RequestInterceptor> interceptor,
                                             std::uint64_t encodingMemoryThreshold, RequestModifier modifier) {
    auto form = std::make_shared<MultipartFormData>();
    // The form is filled during the call, on the caller's thread, so what `fill` refers to need
    // not outlive `upload`. Only the encoding waits for `makeRequest`.
    if (fill) fill(*form);
    // Shared by the two functions below: `makeRequest` records the file it wrote, and `cleanup`
    // finds it there. It stays empty when the form was encoded in memory.
    auto file = std::make_shared<std::optional<std::filesystem::path>>();
    // Everything is captured by value, since this runs after `upload` may have returned and its
    // reference parameters may be gone. A bad URL is thus reported when the request is made, not
    // by the call to `upload`.
    auto makeRequest = [form, file, url, method, headers, modifier, encodingMemoryThreshold,
                        configuration = core_->configuration]() -> URLRequest {
        URLRequest request = makeURLRequest(url, method, headers, configuration);
        if (modifier) modifier(request);
        // The header comes from the same form object that is encoded below, so the boundary it
        // names matches the one in the body. Being set before the session's headers, it also keeps
        // a session Content-Type out.
        request.headers.add("Content-Type", form->contentType());
        // The threshold itself already goes to a file: with 1000, a form of 999 bytes is held in
        // memory and one of 1000 is written out. A threshold of 0 sends every form through a file.
        if (form->contentLength() < encodingMemoryThreshold) {
            request.httpBody = form->encode();
        } else {
            const auto path = temporaryFormPath();
            form->writeEncodedData(path);
            *file = path;
            request.httpBodyFile = path;
        }
        addSessionHeaders(request, configuration);
        return request;
    };
    auto cleanup = [file] {
        if (*file) {
            // The error code overload is used so that a file already gone, or one that cannot be
            // removed, does not throw as the request finishes.
            std::error_code ec;
            std::filesystem::remove(**file, ec);
        }
    };
    // The last argument marks `makeRequest` as costly, since encoding a form may read and write a
    // lot of data and should not hold up the caller's thread.
    return detail::makeDataRequest(shared_from_this(), core_, std::move(interceptor), std::move(makeRequest),
                                   std::move(cleanup), false);
}

}  // namespace HTTP
