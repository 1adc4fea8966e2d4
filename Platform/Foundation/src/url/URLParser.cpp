/*
 * Splits a URL reference into its components and joins them again. uriparser only judges whether
 * the text is valid; the split itself works on string views, cutting off the fragment, query,
 * scheme and authority in that order and leaving the rest as the path. Components are stored
 * without their delimiters, and an optional one that is present but empty stays distinct from an
 * absent one, so composeURL knows which delimiters to write.
 */
#include "url/URLParser.h"

#include <uriparser/Uri.h>

namespace Foundation::detail {
namespace {

bool isValidReference(std::string_view text) {
    UriUriA uri;
    const char* errorPos = nullptr;
    const int result = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos);
    if (result != URI_SUCCESS) return false;
    // A successful parse leaves allocated members in `uri`; after a failed one uriparser has
    // already freed them.
    uriFreeUriMembersA(&uri);
    return true;
}

// Splits an authority ("user:pw@host:port") into `parts`.
void splitAuthority(std::string_view authority, URLParts& parts) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        if (const auto colon = userInfo.find(':'); colon != std::string_view::npos) {
            parts.user = std::string(userInfo.substr(0, colon));
            parts.password = std::string(userInfo.substr(colon + 1));
        } else {
            parts.user = std::string(userInfo);
        }
    }
    std::size_t hostEnd = 0;
    // A bracketed IP literal holds colons of its own, so the port is sought only after ']':
    // "[::1]:80" gives host "[::1]" and port "80".
    if (!authority.empty() && authority.front() == '[') {
        hostEnd = authority.find(']');
        hostEnd = hostEnd == std::string_view::npos ? authority.size() : hostEnd + 1;
    } else {
        hostEnd = authority.find(':');
        if (hostEnd == std::string_view::npos) hostEnd = authority.size();
    }
    parts.host = std::string(authority.substr(0, hostEnd));
    if (hostEnd < authority.size() && authority[hostEnd] == ':') {
        parts.port = std::string(authority.substr(hostEnd + 1));
    }
}

}  // namespace

std::optional<URLParts> parseURLParts(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!isValidReference(text)) return std::nullopt;

    // The text is a valid reference, so the generic split of RFC 3986 appendix B is exact.
    URLParts parts;
    std::string_view rest = text;
    // The fragment goes first because it may itself hold '?': "a?b#c?d" has query "b" and fragment
    // "c?d".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // A colon after a slash belongs to the path: "a/b:c" has no scheme.
    if (const auto colon = rest.find(':');
        colon != std::string_view::npos && colon > 0 && rest.substr(0, colon).find('/') == std::string_view::npos) {
        parts.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        const auto authorityEnd = slash == std::string_view::npos ? rest.size() : slash;
        splitAuthority(rest.substr(0, authorityEnd), parts);
        rest.remove_prefix(authorityEnd);
    }
    parts.path = std::string(rest);
    return parts;
}

std::string composeURL(const URLParts& parts) {
    // Counts one byte for the delimiter of each part present; the sum only sizes the reservation.
    const auto length = [](const std::optional<std::string>& part) { return part ? part->size() + 1 : 0; };
    std::string out;
    out.reserve(length(parts.scheme) + (parts.host ? 2 + parts.host->size() : 0) + length(parts.user) +
                length(parts.password) + length(parts.port) + parts.path.size() + length(parts.query) +
                length(parts.fragment));
    if (parts.scheme) out.append(*parts.scheme).push_back(':');
    // User and port are written only with a host, and a password only with a user.
    if (parts.host) {
        out += "//";
        if (parts.user) {
            out += *parts.user;
            if (parts.password) out.append(1, ':').append(*parts.password);
            out.push_back('@');
        }
        out += *parts.host;
        if (parts.port) out.append(1, ':').append(*parts.port);
    }
    out += parts.path;
    if (parts.query) out.append(1, '?').append(*parts.query);
    if (parts.fragment) out.append(1, '#').append(*parts.fragment);
    return out;
}

}  // namespace Foundation::detail
