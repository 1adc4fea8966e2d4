// CompoundWordBody: how one segmented word is laid out: a plain text, or a nucleus with the
// punctuation before and after it kept apart and a gloss shown over the nucleus.
//
// `fromWord` splits a word at its first and last scalar outside Unicode category P: the scalars
// before become the prefix, those after the suffix (each absent when there are none); a word
// that is empty or all punctuation stays simple and drops the gloss. Plain values.
//
//   CompoundWordBody::fromWord("\u201Cni\u201D", "\u4F60").fullText() == "\u201Cni\u201D"
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace SharedModels {

class CompoundWordBody {
public:
    // A word shown as it is.
    struct Simple {
        std::string text;
        friend bool operator==(const Simple&, const Simple&) = default;
    };
    // A word split into punctuation and nucleus, with a gloss over the nucleus.
    struct Compound {
        std::string nucleus;
        std::optional<std::string> prefix;
        std::optional<std::string> suffix;
        std::optional<std::string> gloss;
        friend bool operator==(const Compound&, const Compound&) = default;
    };

    static CompoundWordBody simple(std::string text) { return CompoundWordBody(Simple{std::move(text)}); }
    static CompoundWordBody compound(Compound value) { return CompoundWordBody(std::move(value)); }
    // Splits `word` around its punctuation; simple (without the gloss) when nothing is left.
    static CompoundWordBody fromWord(std::string_view word, std::optional<std::string> gloss);

    bool isSimple() const { return std::holds_alternative<Simple>(storage_); }
    bool isCompound() const { return std::holds_alternative<Compound>(storage_); }
    const Simple* asSimple() const { return std::get_if<Simple>(&storage_); }
    const Compound* asCompound() const { return std::get_if<Compound>(&storage_); }

    // Returns the simple text, or prefix + nucleus + suffix.
    std::string fullText() const;
    // Returns the compound's gloss; none for a simple body.
    std::optional<std::string> gloss() const;

    friend bool operator==(const CompoundWordBody&, const CompoundWordBody&) = default;

private:
    explicit CompoundWordBody(std::variant<Simple, Compound> storage) : storage_(std::move(storage)) {}
    std::variant<Simple, Compound> storage_;
};

}  // namespace SharedModels
