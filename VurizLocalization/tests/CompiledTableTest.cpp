/*
 * Checks the compiled form of a strings table: its bytes, the rules for when it may replace the
 * text file, and the tool that writes it. The first tests compile tables in memory, open the bytes
 * as a CompiledTableView and damage them at known offsets. The fixture tests write a text file and
 * a compiled table with a chosen SourceStamp, then look keys up through the installed Localizer;
 * the two files hold different texts, so the answer shows which was read. The last test runs the
 * compiler as a separate process.
 */
#include "lookup/CompiledTable.h"

#include "VurizLocalization/BundleExt.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLanguage.h"
#include "TestSupport/TemporaryFolder.h"

#include "Foundation/Bundle.h"
#include "Foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace VurizLocalization {
namespace {

namespace fs = std::filesystem;
using detail::CompiledTableView;
using detail::SourceStamp;
using TestSupport::TemporaryFolder;

// The damage cases rely on this layout: a 64-byte header, then the slots, then the strings. Slot i
// starts at 64 + i * 24, so slot 2 starts at byte 112. Both constants must follow the format that
// compileTable writes, or the patches land in the wrong fields.
constexpr std::size_t kHeaderSize = 64;
// Within a slot, the tests patch the hash at byte 0, the offset at byte 16 and the text length at
// byte 20.
constexpr std::size_t kSlotSize = 24;

// A file that cannot be opened gives an empty string. CompiledTableView::open refuses empty bytes,
// so a missing compiled table shows up as a view without a value.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the compiler records of the text file at `path`.
SourceStamp stampOf(const fs::path& path) {
    struct stat info{};
    // EXPECT is needed here because ASSERT can only be used in functions that return void.
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    const std::string bytes = readFile(path);
    // The time is counted in nanoseconds: 5 s and 7 ns become 5'000'000'007. The cast comes before
    // the multiplication so that the product is computed in 64 bits.
    return {bytes.size(), static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            detail::hashBytes(bytes, 0)};
}

// Replaces the whole file. The loops below write the same path repeatedly, and a leftover tail
// would change the size of the table.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(CompiledTable, KeepsTheUsableTextsAndLeavesOutTheAbsentOnes) {
    // Three of the six entries are usable. "empty" has no text, "same" repeats its key, and the
    // text of "K" is the Kelvin sign, which is canonically equivalent to the letter K and so also
    // counts as repeating its key.
    const Foundation::StringsTable table = {
        {"greeting", "안녕하세요 %@"},
        {"empty", ""},
        {"same", "same"},
        {"K", "\u212a"},
        {"caf\u00e9", "Caf\u00e9!"},
        {"long_key_of_more_than_sixteen_bytes", "ok"},
    };
    // An empty stamp is enough, because opening a view from bytes involves no text file to compare
    // it with.
    const std::string bytes = detail::compileTable(table, {});
    const auto view = CompiledTableView::open(bytes);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->size(), 3u);
    EXPECT_EQ(view->text("greeting"), "안녕하세요 %@");
    EXPECT_EQ(view->text("caf\u00e9"), "Caf\u00e9!");
    EXPECT_EQ(view->text("long_key_of_more_than_sixteen_bytes"), "ok");
    // Entries that were left out answer just like keys that the table never had.
    for (const char* absent : {"empty", "same", "K", "missing", ""})
        EXPECT_EQ(view->text(absent), std::nullopt) << absent;
    // The same table always compiles to the same bytes.
    EXPECT_EQ(detail::compileTable(table, {}), bytes);
    EXPECT_EQ(CompiledTableView().text("greeting"), std::nullopt);  // an empty view
}

// Every byte of a key counts, whatever its length (tails are read as overlapping words).
TEST(CompiledTable, EveryByteChangesTheHash) {
    // The text has 40 bytes and is cut to each length from 0 to 40, so keys shorter and longer
    // than a machine word are both covered.
    const std::string text = "streak_countdown_save_lessons_and_more_x";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string_view key(text.data(), length);
        const std::uint64_t hash = detail::hashBytes(key, 0);
        for (std::size_t i = 0; i < length; ++i) {
            std::string changed(key);
            changed[i] ^= 0x01;
            EXPECT_NE(detail::hashBytes(changed, 0), hash) << "length " << length << ", byte " << i;
        }
        // Dropping the last byte must change the hash as well. Length 0 is skipped because length
        // - 1 would wrap round to the largest size_t.
        if (length > 0) { EXPECT_NE(detail::hashBytes(key.substr(0, length - 1), 0), hash) << length; }
    }
}

// A table without entries is valid: it opens like any other and answers none, instead of being
// refused as damaged.
TEST(CompiledTable, AnEmptyTableCompiles) {
    const std::string bytes = detail::compileTable({}, {});
    const auto view = CompiledTableView::open(bytes);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->text("anything"), std::nullopt);
}

// Damage to the header or the size refuses the whole file; damage further in never reads outside
// the bytes (AddressSanitizer checks) and answers none.
TEST(CompiledTable, RefusesOrSurvivesDamage) {
    Foundation::StringsTable table;
    for (int i = 0; i < 40; ++i) table.emplace("key_" + std::to_string(i), "text " + std::to_string(i));
    const std::string good = detail::compileTable(table, {});
    ASSERT_TRUE(CompiledTableView::open(good).has_value());
    // The slot count is a 32-bit number at byte 12 of the header. It is copied out with memcpy
    // because the string's bytes need not be aligned for a direct read.
    const auto slotCountOf = [](const std::string& b) {
        std::uint32_t count = 0;
        std::memcpy(&count, b.data() + 12, 4);
        return count;
    };

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // Whether the damaged bytes still open. Damage to the size or header must be caught at
        // once, while damage to slots or strings is met only during a lookup.
        bool opens;
    };
    const auto patch32 = [](std::string& b, std::size_t at, std::uint32_t value) {
        std::memcpy(b.data() + at, &value, 4);
    };
    // Patches below byte 64 hit the header, such as the version at byte 8 and the checksum at byte
    // 60, and the file is refused. Patches from byte 64 on hit slots or strings, and the file
    // opens.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, false},
        {"header only, cut", [](std::string& b) { b.resize(40); }, false},
        {"truncated", [](std::string& b) { b.resize(b.size() - 1); }, false},
        {"grown", [](std::string& b) { b.push_back('x'); }, false},
        {"other magic", [](std::string& b) { b[0] = 'X'; }, false},
        {"other version", [&](std::string& b) { patch32(b, 8, 99); }, false},
        {"header bit flipped", [](std::string& b) { b[20] ^= 0x01; }, false},
        {"checksum flipped", [](std::string& b) { b[60] ^= 0x40; }, false},
        {"every slot's offsets out of bounds",
         [&](std::string& b) {
             // 0xFFFFFF00 lies far beyond the end of these bytes, so following the offset without
             // a bounds check would read outside them.
             for (std::size_t i = 0; i < slotCountOf(b); ++i) patch32(b, kHeaderSize + i * kSlotSize + 16, 0xFFFFFF00u);
         },
         true},
        {"every slot used",
         [&](std::string& b) {
             for (std::size_t i = 0; i < slotCountOf(b); ++i) {
                 // With no slot left unused, a search cannot count on meeting a free slot to stop
                 // at and has to end in another way.
                 patch32(b, kHeaderSize + i * kSlotSize + 20, 1);  // a text length: used
                 b[kHeaderSize + i * kSlotSize] ^= 0x5A;           // and a hash that never matches
             }
         },
         true},
        {"text bytes garbled", [](std::string& b) { std::memset(b.data() + b.size() - 30, 0xFF, 30); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so the good bytes stay intact for the next one.
        std::string bytes = good;
        c.damage(bytes);
        const auto view = CompiledTableView::open(bytes);
        ASSERT_EQ(view.has_value(), c.opens);
        if (!view) continue;
        // Garbled bytes may still come back as a text, so an answer is not compared with the
        // original. It only has to be no longer than the file.
        for (const auto& [key, text] : table) {
            const auto found = view->text(key);
            if (found) { EXPECT_LE(found->size(), bytes.size()); }
        }
        EXPECT_EQ(view->text("missing"), std::nullopt);
    }
}

// Every table of the built bundle has its compiled form beside it, up to date and with the texts
// the text file gives.
TEST(CompiledTable, TheBuiltBundleShipsACompiledFormOfEveryTable) {
    const auto bundle = BundleExt::vurizLocalization();
    ASSERT_NE(bundle, nullptr);
    for (VurizLanguage language : VurizLanguage::allCases) {
        SCOPED_TRACE(language.localizationsCode());
        const fs::path text = fs::path(bundle->bundlePath()) / (std::string(language.localizationsCode()) + ".lproj") /
                              "Localizable.strings";
        // The compiled file is named after the text file with "bin" added: Localizable.strings
        // gives Localizable.stringsbin.
        const std::string compiledBytes = readFile(text.string() + "bin");
        const auto view = CompiledTableView::open(compiledBytes);
        ASSERT_TRUE(view.has_value());
        const SourceStamp stamp = stampOf(text);
        // Size and hash are compared but the time is not, since copying or installing a bundle can
        // change the time while the contents stay the same.
        EXPECT_EQ(view->source().size, stamp.size);
        EXPECT_EQ(view->source().hash, stamp.hash);
        const auto parsed = Foundation::parseStringsTable(readFile(text));
        std::size_t usable = 0;
        for (const auto& [key, value] : parsed) {
            // Texts that count as absent are left out by the compiler. They are skipped here too,
            // so that the count can be compared with the size of the view.
            if (detail::isAbsentText(value, key)) continue;
            ++usable;
            EXPECT_EQ(view->text(key), value) << key;
        }
        EXPECT_EQ(view->size(), usable);
    }
}

// Lookups through a localizer read a compiled table when it is up to date and the text otherwise.
class CompiledLookupTest : public ::testing::Test {
protected:
    // Korean is selected because the test's only table lies in ko.lproj. The text file answers
    // "From the text", so different words can only come from a compiled table.
    void SetUp() override {
        previous_ = Localizer::current();
        auto localizer = std::make_shared<Localizer>();
        localizer->set(VurizLanguage::korean);
        Localizer::install(localizer);
        lproj_ = folder_.makeFolder("Strings.bundle/ko.lproj");
        text_ = folder_.write("Strings.bundle/ko.lproj/Localizable.strings", "\"title\" = \"From the text\";\n");
    }
    // This also runs after a failed ASSERT in a test, so the localizer shared by the process is
    // restored in that case too.
    void TearDown() override { Localizer::install(previous_); }

    // Writes a compiled table with `texts` that claims to be made from the text file as `stamp`.
    void writeCompiled(const Foundation::StringsTable& texts, const SourceStamp& stamp) const {
        writeBytes(text_.string() + "bin", detail::compileTable(texts, stamp));
    }
    // Returns a copy of the bundle that keeps the files' times: a new folder name, so no cached
    // table answers.
    std::shared_ptr<Foundation::Bundle> freshBundle() {
        const fs::path copy = folder_.path() / ("Copy" + std::to_string(copies_++) + ".bundle");
        fs::copy(folder_.path() / "Strings.bundle", copy, fs::copy_options::recursive);
        // The copy is not relied on to keep modification times, so each file gets the time of its
        // original. Otherwise the time in the stamp would no longer fit the copied text file, and
        // the whole-seconds test would fail.
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path() / "Strings.bundle")) {
            if (entry.is_regular_file())
                fs::last_write_time(copy / fs::relative(entry.path(), folder_.path() / "Strings.bundle"),
                                    fs::last_write_time(entry.path()));
        }
        return Foundation::Bundle::atPath(copy.string());
    }
    // Looks `key` up in a bundle object of its own (each lookup reads the files afresh).
    std::string lookupFresh(std::string_view key) {
        return Localizer::current()->localizedString(key, std::nullopt, freshBundle());
    }

    TemporaryFolder folder_;
    fs::path lproj_;
    fs::path text_;
    // The number of the next copy, which gives each copied bundle a folder name of its own.
    int copies_ = 0;
    std::shared_ptr<Localizer> previous_;
};

TEST_F(CompiledLookupTest, AnUpToDateCompiledTableIsReadInsteadOfTheText) {
    writeCompiled({{"title", "From the compiled table"}}, stampOf(text_));
    EXPECT_EQ(lookupFresh("title"), "From the compiled table");
}

TEST_F(CompiledLookupTest, AnInstalledCopyKeepingWholeSecondsIsUpToDate) {
    // The compiler saw the text at a time with a fraction; cmake --install left it whole seconds.
    const std::int64_t seconds = stampOf(text_).modificationTime / 1'000'000'000 - 1000;
    // The entries are the access time and the modification time, in that order. Both are whole
    // seconds, 1000 s before the file was written.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, text_.c_str(), times, 0), 0);
    SourceStamp compiled = stampOf(text_);
    // The table claims the same second plus 123'456'789 ns, so the two times agree only if the
    // fraction is disregarded.
    compiled.modificationTime = seconds * 1'000'000'000 + 123'456'789;
    compiled.hash ^= 1;  // so that only the time can tell it is up to date
    writeCompiled({{"title", "From the compiled table"}}, compiled);
    EXPECT_EQ(lookupFresh("title"), "From the compiled table");
}

TEST_F(CompiledLookupTest, ACopyThatLostTheTimeIsRecognisedByItsContents) {
    SourceStamp stamp = stampOf(text_);
    // A full second of difference cannot be explained by a lost fraction, so the table is accepted
    // only because its size and hash still fit.
    stamp.modificationTime += 1'000'000'000;
    writeCompiled({{"title", "From the compiled table"}}, stamp);
    EXPECT_EQ(lookupFresh("title"), "From the compiled table");
}

TEST_F(CompiledLookupTest, AStaleOrDamagedCompiledTableGivesWayToTheText) {
    struct Case {
        const char* name;
        std::function<void(SourceStamp&)> change;
    };
    // In the first case only the size is off, by one byte. Time and hash still fit, so a wrong
    // size alone must rule the table out.
    const Case cases[] = {
        {"the text grew", [](SourceStamp& s) { s.size += 1; }},
        {"the text changed in place",
         [](SourceStamp& s) {
             // Both values have to change. With an equal size, a fitting time alone or a fitting
             // hash alone is enough for the table to be used, as the two tests above show.
             s.modificationTime -= 1;
             s.hash ^= 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceStamp stamp = stampOf(text_);
        c.change(stamp);
        writeCompiled({{"title", "Stale"}}, stamp);
        EXPECT_EQ(lookupFresh("title"), "From the text");
    }
    // These 25 bytes are fewer than the 64 of the header, so the file is refused however it
    // begins.
    writeBytes(text_.string() + "bin", "VZSTRTAB but nothing else");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(lookupFresh("title"), "From the text");
    EXPECT_EQ(lookupFresh("title"), "From the text");
    const std::string reported = ::testing::internal::GetCapturedStderr();
    // Falling back to the text must not hide the damage. The check passes whether the two lookups
    // report it once or twice.
    EXPECT_NE(reported.find("damaged compiled table"), std::string::npos) << reported;
}

// The first lookup of a table file reads its answer from the file and later ones read the map:
// each key, asked first or later, gets what the table's bytes hold for it, damaged or not.
TEST_F(CompiledLookupTest, TheAnswerReadWithATableIsTheOneItsMapGives) {
    Foundation::StringsTable texts;
    for (int i = 0; i < 40; ++i) texts.emplace("key_" + std::to_string(i), "text " + std::to_string(i));
    // The stamp is that of the real text file and the damage below leaves the header alone, so the
    // table stays up to date and lookups keep reading it instead of the text.
    const std::string good = detail::compileTable(texts, stampOf(text_));
    std::uint32_t slotCount = 0;
    std::memcpy(&slotCount, good.data() + 12, 4);
    // The strings follow directly after the last slot. With 64 slots, for example, they would
    // start at 64 + 64 * 24 = 1600.
    const std::size_t stringsAt = kHeaderSize + slotCount * kSlotSize;
    const auto patch32 = [](std::string& b, std::size_t at, std::uint32_t value) {
        std::memcpy(b.data() + at, &value, 4);
    };
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"intact", [](std::string&) {}},
        {"every slot's offsets out of bounds",
         [&](std::string& b) {
             for (std::size_t i = 0; i < slotCount; ++i) patch32(b, kHeaderSize + i * kSlotSize + 16, 0xFFFFFF00u);
         }},
        {"every slot used",
         [&](std::string& b) {
             for (std::size_t i = 0; i < slotCount; ++i) {
                 patch32(b, kHeaderSize + i * kSlotSize + 20, 1);
                 b[kHeaderSize + i * kSlotSize] ^= 0x5A;
             }
         }},
        {"texts apart from their keys",
         [&](std::string& b) {
             // The offset 3 lies inside the bytes, so a bounds check alone does not notice that
             // all slots now point to the same place.
             for (std::size_t i = 0; i < slotCount; ++i) patch32(b, kHeaderSize + i * kSlotSize + 16, 3);
         }},
        {"first keys garbled", [&](std::string& b) { std::memset(b.data() + stringsAt, '#', 40); }},
        {"last texts garbled", [](std::string& b) { std::memset(b.data() + b.size() - 30, 0xFF, 30); }},
    };
    // "missing" is a key that the table does not hold. Together with the 40 real keys this gives
    // 41 to ask for.
    std::vector<std::string> keys = {"missing"};
    for (const auto& entry : texts) keys.push_back(entry.first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        const auto view = CompiledTableView::open(bytes);
        ASSERT_TRUE(view);
        writeBytes(text_.string() + "bin", bytes);
        // The view over the same bytes sets the standard: the localizer must give what the view
        // gives, or the key itself where the view has none.
        const auto expected = [&](const std::string& key) { return std::string(view->text(key).value_or(key)); };
        // Each of the 41 keys takes a turn at being asked first, on a fresh copy of the bundle.
        // Over the six cases that makes 246 copies.
        for (const auto& first : keys) {
            SCOPED_TRACE(first);
            // One bundle object serves the whole inner loop, so the first lookup reads the file
            // and the later ones use the table already loaded. The first key comes up again in the
            // loop and is thus checked both ways.
            const auto bundle = freshBundle();
            EXPECT_EQ(Localizer::current()->localizedString(first, std::nullopt, bundle), expected(first));
            for (const auto& key : keys) {
                EXPECT_EQ(Localizer::current()->localizedString(key, std::nullopt, bundle), expected(key));
            }
        }
    }
}

TEST_F(CompiledLookupTest, ACompiledTableWithoutItsTextIsNotUsed) {
    writeCompiled({{"title", "From the compiled table"}}, stampOf(text_));
    fs::remove(text_);
    // The stamp was right, but without the text file there is nothing to compare it with. The
    // compiled table is passed over and the key comes back as its own text.
    EXPECT_EQ(lookupFresh("title"), "title");
}

// The build's compiler writes the compiled form beside each table and fails on a malformed one.
TEST(TableCompiler, CompilesEveryTableOfAFolderAndRefusesMalformedOnes) {
    TemporaryFolder folder;
    const fs::path good = folder.write("A.bundle/en.lproj/Localizable.strings", "\"a\" = \"Alpha\";\n");
    folder.write("A.bundle/de.lproj/Other.strings", "\"a\" = \"Anfang\";\n");
    // The single quotes keep the shell from splitting a path that contains spaces.
    const std::string compiler = std::string("'") + VURIZ_TABLE_COMPILER + "' ";
    // Given a folder, the compiler also handles the tables in its subfolders, whatever their
    // language or table name.
    ASSERT_EQ(std::system((compiler + "'" + (folder.path() / "A.bundle").string() + "' 2>/dev/null").c_str()), 0);
    const std::string bytes = readFile(good.string() + "bin");
    const auto view = CompiledTableView::open(bytes);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->text("a"), "Alpha");
    // The times must agree to the nanosecond here, because the text file has not been copied or
    // touched since it was compiled.
    EXPECT_EQ(view->source().modificationTime, stampOf(good).modificationTime);
    EXPECT_TRUE(fs::exists(folder.path() / "A.bundle/de.lproj/Other.stringsbin"));

    const fs::path bad = folder.write("B.bundle/en.lproj/Localizable.strings", "\"a\" = \"unterminated;\n");
    // This time the argument is a single file. The non-zero exit status is what tells the calling
    // build that the table is malformed.
    EXPECT_NE(std::system((compiler + "'" + bad.string() + "' 2>/dev/null").c_str()), 0);
    // A failed run must not leave a compiled file behind.
    EXPECT_FALSE(fs::exists(bad.string() + "bin"));
}

}  // namespace
}  // namespace VurizLocalization
