/*
 * Turns C++ type information into short names for messages: common scalars, strings and byte
 * vectors get fixed names, while other types are demangled and stripped of template arguments and
 * namespaces.
 */
#include "VurizNetworking/ExpectedType.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace VurizNetworking {
namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string unqualifiedTypeName(const std::type_info& type) {
    if (type == typeid(std::string)) return "String";
    if (type == typeid(int) || type == typeid(long) || type == typeid(long long) || type == typeid(short)) return "Int";
    if (type == typeid(unsigned) || type == typeid(unsigned long) || type == typeid(unsigned long long)) return "UInt";
    if (type == typeid(double)) return "Double";
    if (type == typeid(float)) return "Float";
    if (type == typeid(bool)) return "Bool";
    if (type == typeid(std::vector<std::uint8_t>)) return "Data";
    std::string name = demangled(type);
    // Template arguments go first because they may contain "::" too: "a::Box<b::C>" becomes
    // "a::Box" and then "Box", where the reverse order would leave "C>".
    if (const auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string unqualifiedTypeName(const std::any& value) {
    return value.has_value() ? unqualifiedTypeName(value.type()) : "Optional<Any>";
}

}  // namespace VurizNetworking
