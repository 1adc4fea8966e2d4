/*
 * Gives errors a domain, a code, user info and descriptions, and turns arbitrary exceptions into
 * NSError values. Error computes its texts on demand from overridable methods, whereas NSError
 * stores them as a snapshot that can be copied and compared. Both bridging overloads lead there:
 * an Error is asked for its own answers, and another exception is described by its type name and
 * what(). The default texts build on one another, from localized description to description to
 * debug description.
 */
#include "Foundation/NSError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Foundation {
namespace {

// Returns the demangled name of `type` with "::" turned into ".".
std::string qualifiedTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer has to be released with std::free. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted.push_back('.');
            // Skips the second colon, so `Foundation::NSError` becomes `Foundation.NSError`; a
            // single colon is kept.
            ++i;
        } else {
            dotted.push_back(name[i]);
        }
    }
    return dotted;
}

std::string defaultLocalizedDescription(const std::string& domain, std::int64_t code, const ErrorUserInfo& info) {
    // A description in the user info wins over the generic sentence, which for domain `App` and
    // code 4 ends in `(App error 4.)`.
    if (auto it = info.find(std::string(NSLocalizedDescriptionKey)); it != info.end()) return it->second;
    return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

// Domain `App`, code 4 and text `Failed` give `Error Domain=App Code=4 "Failed"`, with a UserInfo
// part added if there are entries.
std::string defaultDescription(const std::string& domain, std::int64_t code, const std::string& localized,
                               const ErrorUserInfo& info) {
    std::string text = "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localized + "\"";
    if (!info.empty()) {
        text += " UserInfo={";
        bool first = true;
        for (const auto& [key, value] : info) {
            if (!first) text += ", ";
            first = false;
            text += key + "=" + value;
        }
        text += "}";
    }
    return text;
}

std::string defaultDebugDescription(const std::string& description, const ErrorUserInfo& info) {
    if (auto it = info.find(std::string(NSDebugDescriptionErrorKey)); it != info.end()) return it->second;
    return description;
}

}  // namespace

// typeid on the polymorphic object yields the most derived class, so a subclass gets its own
// domain without overriding this.
std::string Error::errorDomain() const { return qualifiedTypeName(typeid(*this)); }

std::int64_t Error::errorCode() const { return 1; }

ErrorUserInfo Error::errorUserInfo() const { return {}; }

std::vector<NSError> Error::underlyingErrors() const { return {}; }

std::string Error::localizedDescription() const {
    return defaultLocalizedDescription(errorDomain(), errorCode(), errorUserInfo());
}

std::string Error::description() const {
    return defaultDescription(errorDomain(), errorCode(), localizedDescription(), errorUserInfo());
}

std::string Error::debugDescription() const { return defaultDebugDescription(description(), errorUserInfo()); }

NSError::NSError(std::string domain, std::int64_t code, ErrorUserInfo userInfo, std::vector<NSError> underlyingErrors)
    : domain_(std::move(domain)),
      code_(code),
      userInfo_(std::move(userInfo)),
      underlyingErrors_(std::move(underlyingErrors)) {
    // These three lines must stay in order, as each text feeds the next. They read the members
    // because the parameters have been moved from.
    localizedDescription_ = defaultLocalizedDescription(domain_, code_, userInfo_);
    description_ = defaultDescription(domain_, code_, localizedDescription_, userInfo_);
    debugDescription_ = defaultDebugDescription(description_, userInfo_);
}

NSError NSError::bridging(const Error& error) {
    if (const auto* object = dynamic_cast<const NSError*>(&error)) return *object;
    // Filled field by field instead of through the main constructor, which would recompute the
    // default texts and lose those a subclass overrides.
    NSError bridged;
    bridged.domain_ = error.errorDomain();
    bridged.code_ = error.errorCode();
    bridged.userInfo_ = error.errorUserInfo();
    bridged.underlyingErrors_ = error.underlyingErrors();
    bridged.localizedDescription_ = error.localizedDescription();
    bridged.description_ = error.description();
    bridged.debugDescription_ = error.debugDescription();
    return bridged;
}

NSError NSError::bridging(const std::exception& exception) {
    // Exceptions that are also an Error go to the other overload, which keeps their own domain,
    // code and user info.
    if (const auto* error = dynamic_cast<const Error*>(&exception)) return bridging(*error);
    return NSError(qualifiedTypeName(typeid(exception)), 1,
                   {{std::string(NSLocalizedDescriptionKey), std::string(exception.what())}});
}

bool operator==(const NSError& a, const NSError& b) {
    // The texts are compared too, since bridged errors with equal domain, code and user info may
    // still carry different overridden descriptions.
    return a.domain_ == b.domain_ && a.code_ == b.code_ && a.userInfo_ == b.userInfo_ &&
           a.underlyingErrors_ == b.underlyingErrors_ && a.localizedDescription_ == b.localizedDescription_ &&
           a.description_ == b.description_ && a.debugDescription_ == b.debugDescription_;
}

}  // namespace Foundation
