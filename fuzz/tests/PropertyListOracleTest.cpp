// The oracle of the property-list readers catches the faults it is there for: four mutants of the
// readers, each of which once passed it, are caught, and the readers themselves are not.
#include "PropertyListOracle.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace VurizFuzz::PropertyListOracle {
namespace {

using namespace std::string_literals;

// A list as Python's plistlib writes it in XML: its declaration, document type and indentation.
const std::string kXMLList = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>cachedLastSignedInUserIdDefaultsKey</key>
	<string>learner-2041</string>
	<key>signature</key>
	<string>~^~</string>
</dict>
</plist>
)";

// A binary list as plistlib writes one that holds a 1 MB string under five keys: the string once,
// referred to five times.
std::string sharedStringList() {
    std::string bytes = "bplist00";
    std::string offsets;
    const auto object = [&](const std::string& contents) {
        offsets += static_cast<char>(bytes.size() >> 24);
        offsets += static_cast<char>(bytes.size() >> 16);
        offsets += static_cast<char>(bytes.size() >> 8);
        offsets += static_cast<char>(bytes.size());
        bytes += contents;
    };
    object("\xD5\x01\x02\x03\x04\x05\x06\x06\x06\x06\x06"s);  // five keys, each holding object 6
    for (const char key : std::string("abcde")) object("\x51"s + key);
    object("\x5F\x12\x00\x0F\x42\x40"s + std::string(1'000'000, 'n'));
    const std::size_t table = bytes.size();
    bytes += offsets;
    std::string trailer(6, '\0');
    trailer += "\x04\x01"s;
    for (const std::uint64_t field : {std::uint64_t{7}, std::uint64_t{0}, std::uint64_t{table}}) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>(field >> shift);
    }
    return bytes + trailer;
}

// A binary list as plistlib writes `[True] * count`: an array of one-byte references to one `true`.
std::string arrayOfTrues(std::size_t count) {
    std::string bytes = "bplist00\xAF\x13"s;
    for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(count >> shift);
    bytes.append(count, '\x01');
    const std::size_t trueAt = bytes.size();
    bytes += '\x09';
    const std::size_t table = bytes.size();
    for (const std::size_t offset : {std::size_t{8}, trueAt}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(offset >> shift);
    }
    std::string trailer(6, '\0');
    trailer += "\x04\x01"s;
    for (const std::uint64_t field : {std::uint64_t{2}, std::uint64_t{0}, std::uint64_t{table}}) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>(field >> shift);
    }
    return bytes + trailer;
}

// `dictionaries` dictionaries of `entries` entries each, every key and value the string "k", in a
// top array, overlapping in the bytes: each starts four bytes after the one before, inside its
// references, which then refer to objects 0xDF11 and `entries`, both "k". A reader walks every
// entry of each, which libplist builds.
std::string overlappingDictionaries(std::size_t dictionaries, std::size_t entries) {
    const auto bigEndian = [](std::uint64_t value, int width) {
        std::string bytes;
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
        return bytes;
    };
    const std::string head = "\xDF\x11"s + bigEndian(entries, 2);
    std::string bytes = "bplist00\xAF\x11"s + bigEndian(dictionaries, 2);
    for (std::size_t i = 0; i < dictionaries; ++i) bytes += bigEndian(1 + i, 2);
    bytes += "\x51k";
    const std::uint64_t text = bytes.size() - 2;
    std::vector<std::uint64_t> offsets{8};
    for (std::size_t i = 0; i < dictionaries; ++i) offsets.push_back(bytes.size() + 4 * i);
    for (std::size_t i = 0; i < dictionaries + entries; ++i) bytes += head;
    offsets.resize(0xDF11 + 1, text);
    const std::size_t table = bytes.size();
    for (const std::uint64_t offset : offsets) bytes += bigEndian(offset, 3);
    return bytes + std::string(6, '\0') + "\x03\x02"s + bigEndian(offsets.size(), 8) + bigEndian(0, 8) +
           bigEndian(table, 8);
}

// Drops a trailing '~' from every string of `value`.
PlistValue withoutTrailingTildes(const PlistValue& value) {
    if (const auto* text = value.asString()) {
        return PlistValue::string(text->ends_with('~') ? text->substr(0, text->size() - 1) : *text);
    }
    if (const auto* items = value.asArray()) {
        PlistValue::Array changed;
        for (const auto& item : *items) changed.push_back(withoutTrailingTildes(item));
        return PlistValue::array(std::move(changed));
    }
    if (const auto* entries = value.asDictionary()) {
        PlistValue::Dictionary changed;
        for (const auto& [key, item] : *entries) changed.emplace(key, withoutTrailingTildes(item));
        return PlistValue::dictionary(std::move(changed));
    }
    return value;
}

std::uint64_t stringBytes(const PlistValue& value) {
    std::uint64_t total = value.asString() ? value.asString()->size() : 0;
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) total += stringBytes(item);
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& [key, item] : *entries) total += key.size() + stringBytes(item);
    }
    return total;
}

// The first mutant: a reader that drops a trailing '~' from strings.
PlistValue droppingTildes(std::string_view bytes, const PropertyListReadLimits& limits) {
    return withoutTrailingTildes(productReader(bytes, limits));
}

// Reads as the product's readers do, then refuses for memory a list whose charge and `extra` more
// pass the bound: a reader that counts part of the tree twice.
PlistValue overcharging(std::string_view bytes, const PropertyListReadLimits& limits,
                        std::uint64_t (*extra)(const PlistValue&)) {
    std::uint64_t charged = 0;
    PlistValue value = isBinary(bytes) ? Foundation::detail::readBinaryPropertyList(bytes, limits, &charged)
                                       : Foundation::detail::readXMLPropertyList(bytes, limits, &charged);
    if (charged + extra(value) > limits.maximumBytesAllocated) {
        throw PropertyListException({ErrorKind::limitExceeded, "property list needs more than its bound to read"});
    }
    return value;
}

// The second: a reader that counts the bytes of every string and key twice against its bound.
PlistValue countingStringsTwice(std::string_view bytes, const PropertyListReadLimits& limits) {
    return overcharging(bytes, limits, stringBytes);
}

std::uint64_t arraySlotBytes(const PlistValue& value) {
    std::uint64_t total = 0;
    if (const auto* items = value.asArray()) {
        total += items->size() * sizeof(PlistValue);
        for (const auto& item : *items) {
            if (item.isArray() || item.isDictionary()) total += arraySlotBytes(item);
        }
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& [key, item] : *entries) total += arraySlotBytes(item);
    }
    return total;
}

// The third: a reader that counts the 16 bytes of every value in an array twice.
PlistValue countingArraySlotsTwice(std::string_view bytes, const PropertyListReadLimits& limits) {
    return overcharging(bytes, limits, arraySlotBytes);
}

std::uint64_t valuesIn(const PlistValue& value) {
    std::uint64_t total = 1;
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) total += valuesIn(item);
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& [key, item] : *entries) total += valuesIn(item);
    }
    return total;
}

// The fourth: a reader whose walk of a binary list is bounded by the references its bytes hold, in
// part, and not by what a tree within the memory bound holds: it refuses a list of more values than
// half its bytes.
PlistValue walkingOnlyItsBytes(std::string_view bytes, const PropertyListReadLimits& limits) {
    PlistValue value = productReader(bytes, limits);
    if (isBinary(bytes) && valuesIn(value) > bytes.size() / 2) {
        throw PropertyListException({ErrorKind::limitExceeded,
                                     "binary property list refers to its values more often than its bytes and the "
                                     "memory bound allow"});
    }
    return value;
}

// The bound the readers kept before: the list above fits it (5 MB), twice its strings do not.
constexpr PropertyListReadLimits kEightMiB{.maximumDepth = 256, .maximumBytesAllocated = 8 * 1024 * 1024};

TEST(PropertyListOracle, ComparesListsThatStartWithAnXMLDeclaration) {
    EXPECT_EQ(findFault(kXMLList, productReader, PropertyListSerialization::readLimits).has_value(), false);
    const auto fault = findFault(kXMLList, droppingTildes, PropertyListSerialization::readLimits);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->what, "the reader's tree differs from libplist's");
}

// A refusal for memory is held against the tree refused: read again within a larger bound, it must
// measure past the bound.
TEST(PropertyListOracle, HoldsARefusalForMemoryAgainstTheTreeItRefuses) {
    const std::string list = sharedStringList();
    for (const auto& limits : {kEightMiB, PropertyListSerialization::readLimits}) {
        SCOPED_TRACE(describe(limits));
        EXPECT_EQ(findFault(list, productReader, limits).has_value(), false);
    }
    const auto fault = findFault(list, countingStringsTwice, kEightMiB);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->what, "the reader refused for memory a list whose tree is within the bound");
    // Past the bound the tree is, so the readers' refusal of five copies within 4 MiB is right.
    const PropertyListReadLimits fourMiB{.maximumDepth = 256, .maximumBytesAllocated = 4 * 1024 * 1024};
    EXPECT_EQ(findFault(list, productReader, fourMiB).has_value(), false);
}

// plistlib's `[True] * 3_500_000` builds 56 MB, within the product's bound: a reader counting its
// slots twice refuses it, which the oracle catches (libplist's own tree of it is past the bound).
TEST(PropertyListOracle, CatchesAReaderThatOverchargesAnArray) {
    const std::string list = arrayOfTrues(3'500'000);
    const auto fault = findFault(list, countingArraySlotsTwice, PropertyListSerialization::readLimits);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->what, "the reader refused for memory a list whose tree is within the bound") << fault->detail;
}

// A refusal for the references a binary list's walk passes is held against libplist, which builds
// every value it walks: plistlib's `[True] * 200_000` is read (libplist builds it within the bound),
// and dictionaries overlapping in their bytes, whose entries libplist builds over and over, are
// refused rightly.
TEST(PropertyListOracle, HoldsARefusalForTheWalkAgainstWhatLibplistBuilds) {
    const std::string trues = arrayOfTrues(200'000);
    EXPECT_EQ(findFault(trues, productReader, PropertyListSerialization::readLimits).has_value(), false);
    const auto fault = findFault(trues, walkingOnlyItsBytes, PropertyListSerialization::readLimits);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->what, "the reader refused for its walk a list libplist builds within the bound") << fault->detail;

    const PropertyListReadLimits oneMiB{.maximumDepth = 256, .maximumBytesAllocated = 1024 * 1024};
    Outcome refused;
    const auto none = findFault(overlappingDictionaries(300, 400), productReader, oneMiB, nullptr, &refused);
    EXPECT_FALSE(none.has_value()) << none->what << ": " << none->detail;
    EXPECT_TRUE(refused.refusedForItsWalk());
}

// A peer the oracle runs in a child process is ended once it has used its CPU time, or once it has
// used none for twice as long in wall time (stopped), and the case is taken for one the oracle cannot
// compare: the fuzzer's time goes to the readers. A peer that a loaded machine only slows is waited
// for. (Each case takes a second or two.)
TEST(PropertyListOracle, EndsAPeerThatRunsPastItsTime) {
    const struct {
        const char* name;
        std::function<bool()> work;
    } cases[] = {
        {"busy",
         [] {
             for (volatile std::uint64_t spin = 0;; spin = spin + 1) {}
             return true;
         }},
        {"stopped",
         [] {
             ::raise(SIGSTOP);
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runWithinBound(1 << 20, c.work, 1), BoundedRun::outOfTime);
    }
    EXPECT_EQ(runWithinBound(1 << 20, [] { return true; }, 1), BoundedRun::succeeded);
}

// The readers pass the oracle, within the product's limits and the smaller ones the fuzz target
// holds them to, on lists writers make that the readers once refused or the oracle once stopped on.
TEST(PropertyListOracle, FindsNoFaultInTheReadersOnListsTheyReadOrRefuseRightly) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // Refused as a list holding no value, and kept.
        {"empty_plist_element", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"></plist>\n"},
        // plistlib.dumps({"s": "a\0b", "k\0x": True, "t": "日\0本"}, fmt=plistlib.FMT_BINARY): libplist
        // reads the ASCII text cut at its NUL.
        {"nul_in_strings_and_keys",
         "bplist00\xD3\x01\x02\x03\x04\x05\x06\x53\x6B\x00\x78\x51\x73\x51\x74\x09\x53\x61\x00\x62\x63\x65\xE5\x00\x00"
         "\x67\x2C\x08\x0F\x13\x15\x17\x18\x1C\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00"
         "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x23"s},
        // {"k": True} three times over, in 53 bytes: one entry kept.
        {"repeated_key",
         "bplist00\xD3\x01\x01\x01\x02\x02\x02\x51\x6B\x09\x08\x0F\x11\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00"
         "\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12"s},
    };
    const PropertyListReadLimits smallLimits[] = {
        {.maximumDepth = 2, .maximumBytesAllocated = 256},
        {.maximumDepth = 6, .maximumBytesAllocated = 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome product;
        const auto fault = findFault(c.bytes, productReader, PropertyListSerialization::readLimits, nullptr, &product);
        EXPECT_FALSE(fault.has_value()) << fault->what << ": " << fault->detail;
        for (const auto& limits : smallLimits) {
            SCOPED_TRACE(describe(limits));
            const auto within = findFault(c.bytes, productReader, limits, &product);
            EXPECT_FALSE(within.has_value()) << within->what << ": " << within->detail;
        }
    }
}

}  // namespace
}  // namespace VurizFuzz::PropertyListOracle

namespace VurizFuzz::PropertyListOracle {
namespace {

// The readers charge their budget exactly what the tree they return takes from the release build's
// allocator, every block the counting allocator sees taken as glibc's malloc lays it out: every
// figure of their cost model measured, in both forms.
TEST(PropertyListTreeCost, ChargesWhatTheTreeHolds) {
    warmUp();  // what libxml2 keeps for the process is no part of a tree
    const PlistValue::Array someValues = {PlistValue::boolean(true), PlistValue::integer(-3), PlistValue::real(0.5),
                                          PlistValue::date(Foundation::Date::withTimeIntervalSinceReferenceDate(1e9))};
    const struct {
        const char* name;
        PlistValue value;
    } cases[] = {
        {"scalars", PlistValue::array(someValues)},
        {"empty_payloads", PlistValue::array({PlistValue::string(""), PlistValue::data({}), PlistValue::array({}),
                                              PlistValue::dictionary({})})},
        {"short_and_long_text",
         PlistValue::array({PlistValue::string("fifteen bytes.."), PlistValue::string("sixteen bytes..."),
                            PlistValue::string(std::string(5'000, 'x'))})},
        {"utf16_text", PlistValue::array({PlistValue::string("\xE4\xB8\x80\xE4\xBA\x8C"),
                                          PlistValue::string(std::string(300, 'y') + "\xC3\xA9")})},
        {"data", PlistValue::array({PlistValue::data({1}), PlistValue::data(PlistValue::Data(70'000, 7))})},
        {"dictionary_of_short_and_long_keys",
         PlistValue::dictionary(
             {{"k", PlistValue::boolean(false)}, {std::string(40, 'k'), PlistValue::array(someValues)}})},
        {"nested", PlistValue::dictionary(
                       {{"a", PlistValue::array({PlistValue::dictionary({{"b", PlistValue::string("c")}})})}})},
        {"shared_values", PlistValue::array(PlistValue::Array(1'000, PlistValue::string(std::string(100, 's'))))},
    };
    for (const auto& c : cases) {
        for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
            SCOPED_TRACE(std::string(c.name) + (format == PropertyListFormat::xml ? " xml" : " binary"));
            const std::string bytes = PropertyListSerialization::data(c.value, format);
            std::uint64_t charged = 0;
            std::optional<PlistValue> read;
            std::int64_t held = 0;
            (void)measureAllocations([&] {
                read = format == PropertyListFormat::binary
                           ? Foundation::detail::readBinaryPropertyList(bytes, PropertyListSerialization::readLimits,
                                                                        &charged)
                           : Foundation::detail::readXMLPropertyList(bytes, PropertyListSerialization::readLimits,
                                                                     &charged);
                held = activeMeasure->liveChunkBytes;
            });
            EXPECT_EQ(read, c.value);
            EXPECT_EQ(static_cast<std::uint64_t>(held), charged);
        }
    }
}

}  // namespace
}  // namespace VurizFuzz::PropertyListOracle
