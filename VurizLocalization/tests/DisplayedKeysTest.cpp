// Every text key that the built components display has a text in each of the sixteen string tables.
//
// The keys are found in the source tree, so a component added later is covered without a list to
// keep: every use of a catalogue member (`VurizLocalizationKey::name`, also through an alias such
// as `using Key = VurizLocalizationKey;`) and every raw key given as a literal to a lookup
// (`StringExt::unsafe_localized("raw")`, `TextExt::text("raw")`, `localizationKey("raw")`) in the
// non-test sources of the modules. The localization library itself is left out: it names the
// language-selection keys on behalf of the app and shows nothing.
#include "lookup/PluralVariant.h"
#include "VurizLocalization/VurizLanguage.h"

#include "catalogue/KeyCatalogue.h"

#include "Foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace VurizLocalization {
namespace {

namespace fs = std::filesystem;

// Folders of the source tree whose code is not part of a built component.
bool isSkippedFolder(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first.starts_with("build") || first.starts_with(".")) return true;
    static const std::set<std::string> skippedTop = {"Platform", "VurizLocalization", "bench", "fuzz", "demo",
                                                     "docs",     "scripts",           "cmake"};
    if (skippedTop.contains(first)) return true;
    return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == "tests"; });
}

bool isSourceFile(const fs::path& path) {
    static const std::set<std::string> extensions = {".cpp", ".cc", ".h", ".hpp", ".inc"};
    return extensions.contains(path.extension().string());
}

// A token of C++ source: an identifier, a string literal (its contents, escapes kept as written) or
// one punctuation character ("::" is one token).
struct Token {
    enum class Kind { identifier, literal, punctuation } kind;
    std::string text;
};

// Splits source text into tokens, dropping comments, character literals and numbers.
std::vector<Token> tokenize(std::string_view source) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto isIdentifierChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    while (i < source.size()) {
        const char c = source[i];
        if (source.substr(i, 2) == "//") {
            i = source.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (source.substr(i, 2) == "/*") {
            i = source.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (source.substr(i, 3) == "R\"(") {
            const auto end = source.find(")\"", i + 3);
            if (end == std::string_view::npos) break;
            i = end + 2;  // raw literals hold data, never a key lookup
        } else if (c == '"' || c == '\'') {
            std::string text;
            ++i;
            while (i < source.size() && source[i] != c && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < source.size()) text.push_back(source[i++]);
                text.push_back(source[i++]);
            }
            ++i;
            if (c == '"') tokens.push_back({Token::Kind::literal, std::move(text)});
        } else if (isIdentifierChar(c)) {
            const std::size_t start = i;
            while (i < source.size() && isIdentifierChar(source[i])) ++i;
            if (c < '0' || c > '9')
                tokens.push_back({Token::Kind::identifier, std::string(source.substr(start, i - start))});
        } else if (source.substr(i, 2) == "::") {
            tokens.push_back({Token::Kind::punctuation, "::"});
            i += 2;
        } else {
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
                tokens.push_back({Token::Kind::punctuation, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

struct SourceFile {
    std::string path;  // relative to the source tree
    std::vector<Token> tokens;
};

std::vector<SourceFile> readSources(const fs::path& root) {
    std::vector<SourceFile> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && isSkippedFolder(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !isSourceFile(it->path()) || isSkippedFolder(relative)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        files.push_back({relative.string(), tokenize(text)});
    }
    return files;
}

bool is(const std::vector<Token>& tokens, std::size_t i, std::string_view text) {
    return i < tokens.size() && tokens[i].kind != Token::Kind::literal && tokens[i].text == text;
}

// A key the code displays, and where it was first seen.
struct DisplayedKey {
    std::string rawKey;
    std::string shape;  // of a formatted catalogue key; empty for plain and raw keys
    std::string seenIn;
};

// Returns the keys that the sources display, by raw key.
std::map<std::string, DisplayedKey> displayedKeys(const std::vector<SourceFile>& files) {
    std::map<std::string, const detail::CatalogueEntry*> members;
    for (const auto& entry : detail::catalogueEntries()) {
        members.emplace(std::string(entry.memberName), &entry);
        if (entry.kind == detail::CatalogueKind::formatted)
            members.emplace("unformatted_" + std::string(entry.memberName), &entry);
    }
    // Names that stand for the key type: the type itself and every alias of it.
    std::set<std::string> keyTypeNames = {"VurizLocalizationKey"};
    for (const auto& file : files) {
        const auto& t = file.tokens;
        for (std::size_t i = 0; i + 3 < t.size(); ++i) {
            if (!is(t, i, "using") || t[i + 1].kind != Token::Kind::identifier || !is(t, i + 2, "=")) continue;
            std::size_t j = i + 3;
            while (j + 1 < t.size() && t[j + 1].text == "::") j += 2;  // skip qualifiers
            if (is(t, j, "VurizLocalizationKey") && is(t, j + 1, ";")) keyTypeNames.insert(t[i + 1].text);
        }
    }
    static const std::set<std::string> rawLookups = {"unsafe_localized", "unsafe_localizedFormat", "localizationKey",
                                                     "formattedLocalizationKey"};
    std::map<std::string, DisplayedKey> keys;
    for (const auto& file : files) {
        const auto& t = file.tokens;
        for (std::size_t i = 0; i + 2 < t.size(); ++i) {
            if (t[i].kind != Token::Kind::identifier) continue;
            if (keyTypeNames.contains(t[i].text) && is(t, i + 1, "::")) {
                if (const auto member = members.find(t[i + 2].text); member != members.end()) {
                    const auto& entry = *member->second;
                    keys.try_emplace(std::string(entry.rawKey),
                                     DisplayedKey{std::string(entry.rawKey), std::string(entry.shape), file.path});
                }
            }
            const bool textView = t[i].text == "text" && i >= 2 && is(t, i - 1, "::") && is(t, i - 2, "TextExt");
            if ((rawLookups.contains(t[i].text) || textView) && is(t, i + 1, "(") &&
                t[i + 2].kind == Token::Kind::literal) {
                keys.try_emplace(t[i + 2].text, DisplayedKey{t[i + 2].text, "", file.path});
            }
        }
    }
    return keys;
}

// One printf directive of a text: the argument it consumes (0-based) and the kind it wants
// ('s' string, 'i' integer, 'd' double); `index` is none for "%%".
struct Directive {
    std::optional<std::size_t> index;
    char kind = 0;
};

// Returns the directives of `text` in order, as the library's formatter reads them.
std::vector<Directive> directivesOf(std::string_view text) {
    std::vector<Directive> directives;
    std::size_t sequential = 0;
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i)) {
        std::size_t j = i + 1;
        std::size_t number = 0;
        std::size_t k = j;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') number = number * 10 + (text[k++] - '0');
        std::optional<std::size_t> position;
        if (k > j && k < text.size() && text[k] == '$') {
            position = number;
            j = k + 1;
        }
        while (j < text.size() && std::string_view("-+ #0'").find(text[j]) != std::string_view::npos) ++j;
        while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) ++j;
        while (j < text.size() && std::string_view("hlqLztj").find(text[j]) != std::string_view::npos) ++j;
        if (j >= text.size()) break;
        const char conversion = text[j];
        i = j + 1;
        if (conversion == '%' || (position && *position == 0)) continue;  // "%0$d" is copied as text
        char kind = '?';
        if (conversion == '@' || conversion == 's') kind = 's';
        if (std::string_view("diuoxX").find(conversion) != std::string_view::npos) kind = 'i';
        if (std::string_view("fFeEgGaA").find(conversion) != std::string_view::npos) kind = 'd';
        const std::size_t index = position ? *position - 1 : sequential++;
        directives.push_back({index, kind});
    }
    return directives;
}

std::map<std::string, Foundation::StringsTable> shippedTables() {
    std::map<std::string, Foundation::StringsTable> tables;
    for (VurizLanguage language : VurizLanguage::allCases) {
        const std::string code(language.localizationsCode());
        const fs::path file = fs::path(VURIZ_LOCALIZATION_RESOURCES) / (code + ".lproj") / "Localizable.strings";
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tables.emplace(code, Foundation::parseStringsTable(bytes));
    }
    return tables;
}

class DisplayedKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keys_ = new std::map<std::string, DisplayedKey>(displayedKeys(readSources(VURIZ_SOURCE_DIR)));
        tables_ = new std::map<std::string, Foundation::StringsTable>(shippedTables());
    }
    static void TearDownTestSuite() {
        delete keys_;
        delete tables_;
    }

    static std::map<std::string, DisplayedKey>* keys_;
    static std::map<std::string, Foundation::StringsTable>* tables_;
};

std::map<std::string, DisplayedKey>* DisplayedKeys::keys_ = nullptr;
std::map<std::string, Foundation::StringsTable>* DisplayedKeys::tables_ = nullptr;

// The scan finds the keys of each kind of use, so it cannot quietly find nothing.
TEST_F(DisplayedKeys, TheScanFindsKnownUses) {
    for (const char* key : {"streak_widget_days",             // a formatted member, in the widget extension
                            "streak_countdown_save_lessons",  // in the live activity, through a function
                            "network_error_title",            // the foundation's error alert
                            "duration_minutes",               // the foundation's duration text
                            "saved_lines_time_order_section_header_title_older"}) {
        EXPECT_TRUE(keys_->contains(key)) << key;
    }
    EXPECT_FALSE(keys_->contains("home_tab_title"));  // only named in comments and tests
}

TEST_F(DisplayedKeys, TheScanReadsAliasesAndRawLookups) {
    const auto keys = displayedKeys({
        {"a.cpp", tokenize("using Key = VurizLocalization::VurizLocalizationKey;\n"
                           "// Key::homeTabTitle in a comment does not count\n"
                           "auto a = Key::durationMinutes(3);\n")},
        {"b.cpp", tokenize("auto t = VurizLocalization::TextExt::text(\"raw_one\");\n"
                           "auto s = StringExt::unsafe_localized(\"raw_two\");\n"
                           "auto k = Key::alreadyLocalized(\"not a key\");\n"
                           "auto q = \"Key::homeTabTitle\";\n")},
    });
    std::set<std::string> found;
    for (const auto& [raw, key] : keys) found.insert(raw);
    EXPECT_EQ(found, (std::set<std::string>{"duration_minutes", "raw_one", "raw_two"}));
    EXPECT_EQ(keys.at("duration_minutes").shape, "i");
}

TEST_F(DisplayedKeys, HaveATextInEveryTable) {
    ASSERT_EQ(tables_->size(), 16u);
    for (const auto& [raw, key] : *keys_) {
        for (const auto& [code, table] : *tables_) {
            const auto entry = table.find(raw);
            const bool usable = entry != table.end() && !entry->second.empty() && entry->second != raw;
            EXPECT_TRUE(usable) << "\"" << raw << "\" (shown by " << key.seenIn << ") has no text in " << code
                                << ".lproj/Localizable.strings";
        }
    }
}

// A formatted text uses only arguments the key has, each as its kind, and every language uses the
// same arguments as English (a translation that drops the number is caught).
TEST_F(DisplayedKeys, FormattedTextsUseTheKeysArguments) {
    for (const auto& [raw, key] : *keys_) {
        if (key.shape.empty()) continue;
        std::map<std::string, std::set<std::size_t>> used;
        for (const auto& [code, table] : *tables_) {
            const auto entry = table.find(raw);
            if (entry == table.end()) continue;
            SCOPED_TRACE(code + ": \"" + raw + "\" = \"" + entry->second + "\"");
            for (const Directive& d : directivesOf(entry->second)) {
                ASSERT_LT(*d.index, key.shape.size()) << "a directive without an argument";
                EXPECT_EQ(d.kind, key.shape[*d.index]) << "a directive of the wrong kind";
                used[code].insert(*d.index);
            }
        }
        for (const auto& [code, table] : *tables_) {
            EXPECT_EQ(used[code], used["en"])
                << "\"" << raw << "\" in " << code << " uses other arguments than in English";
        }
    }
}

// A plural variant ("key#one") varies a text its table holds, of a key formatted with a count, for a
// category its language's plural rules give some count, and uses the same arguments as that text.
TEST_F(DisplayedKeys, PluralVariantsVaryACountFormattedTextOfTheirTable) {
    std::size_t variants = 0;
    for (const auto& [code, table] : *tables_) {
        std::set<std::string_view> categories;
        for (std::int64_t count = 0; count <= 1000; ++count) categories.insert(detail::pluralCategory(code, count));
        for (const auto& [key, text] : table) {
            const std::size_t separator = key.find(detail::pluralVariantSeparator);
            if (separator == std::string::npos) continue;
            ++variants;
            SCOPED_TRACE(code + ": \"" + key + "\" = \"" + text + "\"");
            const std::string base = key.substr(0, separator);
            EXPECT_TRUE(categories.contains(key.substr(separator + 1))) << "a category no count has in " << code;
            const auto own = table.find(base);
            ASSERT_NE(own, table.end()) << "a variant of a key the table has no text for";
            const auto displayed = keys_->find(base);
            ASSERT_NE(displayed, keys_->end()) << "a variant of a key no program shows";
            EXPECT_NE(displayed->second.shape.find('i'), std::string::npos) << "a variant of a key without a count";
            std::set<std::size_t> usedByVariant, usedByText;
            for (const Directive& d : directivesOf(text)) usedByVariant.insert(*d.index);
            for (const Directive& d : directivesOf(own->second)) usedByText.insert(*d.index);
            EXPECT_EQ(usedByVariant, usedByText) << "the variant uses other arguments than its key's text";
        }
    }
    EXPECT_GT(variants, 0u);
}

TEST(DisplayedKeyDirectives, ReadPositionsFlagsAndPercentSigns) {
    const auto directives = directivesOf("%2$@ has %1$d%% and %05.1f, %lld");
    ASSERT_EQ(directives.size(), 4u);
    EXPECT_EQ(*directives[0].index, 1u);
    EXPECT_EQ(directives[0].kind, 's');
    EXPECT_EQ(*directives[1].index, 0u);
    EXPECT_EQ(directives[1].kind, 'i');
    EXPECT_EQ(*directives[2].index, 0u);  // sequential numbering ignores positional ones
    EXPECT_EQ(directives[2].kind, 'd');
    EXPECT_EQ(*directives[3].index, 1u);
    EXPECT_EQ(directives[3].kind, 'i');
}

}  // namespace
}  // namespace VurizLocalization
