// Reading property lists: our readers (`PropertyListSerialization::propertyList`) beside libplist's
// (`plist_from_memory`, then `plist_free`), as its careful user reads a list from memory, on the same
// bytes: settings files of several sizes and shapes in both forms, each written by libplist. Then,
// in a fresh child process for each, what reading one dense list of at most 4 MiB costs the process:
// the bytes the allocator holds for the tree (glibc's in-use figure, headers and rounding included:
// what the readers charge), the resident memory it adds, and the most resident memory reading it
// took (the list's own bytes apart). Uses only the readers' public interface, so the same source measures an earlier release's
// readers (bench/property_list_reader.sh builds one).
// Usage: PropertyListReaderBench [PAIRS]
#include <plist/plist.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/PropertyList.h"

namespace {

using Foundation::PlistValue;
using Foundation::PropertyListSerialization;

// ---- Lists as libplist writes them --------------------------------------------------------------

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

std::string written(plist_t node, bool binary) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (binary) {
        plist_to_bin(node, &bytes, &length);
    } else {
        plist_to_xml(node, &bytes, &length);
    }
    std::string out(bytes, length);
    std::free(bytes);
    return out;
}

// A lesson cache as the main app keeps one: `lessons` entries of eight fields (5,000 of them build the
// most values an earlier release read, 100,000), titles in Japanese
// when `japanese` (UTF-16 in the binary form), beside a few settings keys.
plist_t lessonCache(int lessons, bool japanese) {
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "cachedLastSignedInUserIdDefaultsKey", plist_new_string("learner-2041"));
    plist_dict_set_item(top, "didMigrateCachedUserIDToAppGroupKey", plist_new_bool(1));
    plist_t cache = plist_new_array();
    for (int i = 0; i < lessons; ++i) {
        plist_t lesson = plist_new_dict();
        const std::string n = std::to_string(i);
        plist_dict_set_item(lesson, "id", plist_new_string(("lesson-" + n).c_str()));
        plist_dict_set_item(lesson, "title",
                            plist_new_string(japanese ? ("駅で切符を買う練習 第" + n + "課").c_str()
                                                      : ("Buying a ticket at the station, part " + n).c_str()));
        plist_dict_set_item(lesson, "day", plist_new_uint(static_cast<std::uint64_t>(i / 6)));
        plist_dict_set_item(lesson, "finished", plist_new_bool(i % 3 == 0));
        plist_dict_set_item(lesson, "score", plist_new_real(0.5 + (i % 50) / 100.0));
        plist_dict_set_item(lesson, "icon", plist_new_string(("https://cdn.example.com/icons/" + n + ".png").c_str()));
        plist_dict_set_item(lesson, "updatedAt", plist_new_date(700'000'000 + i, 0));
        const std::uint8_t digest[20] = {static_cast<std::uint8_t>(i), 1, 2, 3, 4, 5, 6, 7, 8, 9};
        plist_dict_set_item(lesson, "digest", plist_new_data(reinterpret_cast<const char*>(digest), sizeof digest));
        plist_array_append_item(cache, lesson);
    }
    plist_dict_set_item(top, "lessonCache", cache);
    return top;
}

struct Sample {
    std::string name;
    std::string bytes;
};

std::vector<Sample> samples() {
    std::vector<Sample> all;
    for (const bool binary : {true, false}) {
        const char* form = binary ? "binary" : "XML";
        for (const auto& [lessons, size] : {std::pair{50, "small"}, {1'000, "medium"}, {5'000, "large"}}) {
            for (const bool japanese : {false, true}) {
                const Node list(lessonCache(lessons, japanese));
                all.push_back(
                    {std::string(size) + " lesson cache, " + (japanese ? "Japanese" : "English") + ", " + form,
                     written(list.get(), binary)});
            }
        }
    }
    return all;
}

// ---- Time ----------------------------------------------------------------------------------------

double secondsOf(const std::function<void()>& work, int repeats) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto began = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
    return best;
}

void readWithOurs(const std::string& bytes) {
    const PlistValue value = PropertyListSerialization::propertyList(bytes);
    if (value.isBoolean()) std::abort();  // kept, and never a Boolean here
}

void readWithLibplist(const std::string& bytes) {
    plist_t node = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &node);
    if (!node) std::abort();
    plist_free(node);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- Memory --------------------------------------------------------------------------------------

// The densest lists of their kind a writer makes within 4 MiB, as the binary form lays them out: a
// top array of `count` references `width` bytes wide to `objects` (the i-th place refers to object
// 1 + i % objects.size()), offsets three bytes wide.
std::string denseBinary(std::size_t count, const std::vector<std::string>& objects, int width) {
    const auto bigEndian = [](std::uint64_t value, int bytes) {
        std::string out;
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
        return out;
    };
    std::string list = "bplist00";
    std::vector<std::uint64_t> offsets{list.size()};
    list += "\xAF\x13" + bigEndian(count, 8);
    for (std::size_t i = 0; i < count; ++i) list += bigEndian(1 + i % objects.size(), width);
    for (const auto& object : objects) {
        offsets.push_back(list.size());
        list += object;
    }
    const std::uint64_t table = list.size();
    for (const auto offset : offsets) list += bigEndian(offset, 3);
    list += std::string(6, '\0') + '\x03' + static_cast<char>(width) + bigEndian(offsets.size(), 8) + bigEndian(0, 8) +
            bigEndian(table, 8);
    return list;
}

std::string repeatedXML(const std::string& piece) {
    const std::string head = "<plist version=\"1.0\"><array>", tail = "</array></plist>";
    std::string list = head;
    while (list.size() + piece.size() + tail.size() <= 4 * 1024 * 1024) list += piece;
    return list + tail;
}

std::string bigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

struct DenseList {
    const char* name;
    std::function<std::string()> make;
};

const std::vector<DenseList>& denseLists() {
    static const std::vector<DenseList> lists = {
        {"binary, one shared true at 4.19 M places", [] { return denseBinary(4 * 1024 * 1024 - 60, {"\x09"}, 1); }},
        {"binary, 599,000 empty dictionaries",
         [] { return denseBinary(599'000, std::vector<std::string>(599'000, "\xD0"), 3); }},
        {"binary, 380,000 small integers",
         [] {
             std::vector<std::string> integers;
             for (std::uint32_t i = 0; i < 380'000; ++i) integers.push_back("\x12" + bigEndian32(i));
             return denseBinary(380'000, integers, 3);
         }},
        {"binary, 380,000 UTF-16 strings of one or two characters",
         [] {
             std::vector<std::string> strings;
             for (std::uint32_t i = 0; i < 380'000; ++i) {
                 const std::string a = bigEndian32(0x4E00 + i % 20'000).substr(2);
                 strings.push_back(i < 20'000 ? "\x61" + a : "\x62" + bigEndian32(0x4E00 + i / 20'000).substr(2) + a);
             }
             return denseBinary(380'000, strings, 3);
         }},
        {"binary, 160,000 distinct 16-character strings",
         [] {
             std::vector<std::string> strings;
             for (std::uint32_t i = 0; i < 160'000; ++i) {
                 char text[17];
                 std::snprintf(text, sizeof text, "%016u", i);
                 strings.push_back("\x5F\x10\x10" + std::string(text, 16));
             }
             return denseBinary(160'000, strings, 3);
         }},
        {"binary, one shared 17-byte string at 4.19 M places",
         [] { return denseBinary(4 * 1024 * 1024 - 80, {"\x5F\x10\x11" + std::string(17, 's')}, 1); }},
        {"XML, trues", [] { return repeatedXML("<true/>"); }},
        {"XML, small integers", [] { return repeatedXML("<integer>7</integer>"); }},
        {"XML, one-character strings", [] { return repeatedXML("<string>\xE4\xB8\x80</string>"); }},
        {"XML, 20-character strings", [] { return repeatedXML("<string>aaaaaaaaaaaaaaaaaaaa</string>"); }},
    };
    return lists;
}

std::size_t statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) return std::strtoull(line.c_str() + std::strlen(name), nullptr, 10) * 1024;
    }
    return 0;
}

std::size_t inUseBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// In a fresh process: reads dense list `index`; prints what the tree holds of the allocator, the
// resident memory it adds and the most resident memory reading it took.
int memoryChild(std::size_t index) {
    const DenseList& list = denseLists().at(index);
    const std::string bytes = list.make();
    malloc_trim(0);
    const std::size_t inUse = inUseBytes(), resident = statusField("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    try {
        const PlistValue value = PropertyListSerialization::propertyList(bytes);
        std::printf("memory, %s (%zu bytes): tree %.1f MB, resident %.1f MB more, at most %.1f MB more\n", list.name,
                    bytes.size(), static_cast<double>(inUseBytes() - inUse) / 1e6,
                    (static_cast<double>(statusField("VmRSS:")) - static_cast<double>(resident)) / 1e6,
                    (static_cast<double>(statusField("VmHWM:")) - static_cast<double>(resident)) / 1e6);
    } catch (const Foundation::PropertyListException& error) {
        std::printf("memory, %s (%zu bytes): refused: %s\n", list.name, bytes.size(), error.what());
    }
    return 0;
}

void printMemoryOf(std::size_t index) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const std::string argument = std::to_string(index);
        execl("/proc/self/exe", "PropertyListReaderBench", "--memory", argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return memoryChild(std::strtoull(argv[2], nullptr, 10));
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    for (const Sample& sample : samples()) {
        try {
            readWithOurs(sample.bytes);
        } catch (const Foundation::PropertyListException& error) {
            std::printf("read %s (%zu bytes): refused: %s\n", sample.name.c_str(), sample.bytes.size(), error.what());
            continue;
        }
        const int repeats = sample.bytes.size() < 100'000 ? 200 : sample.bytes.size() < 1'000'000 ? 20 : 3;
        std::vector<double> ours, theirs, ratios;
        for (int i = 0; i < pairs; ++i) {
            ours.push_back(secondsOf([&] { readWithOurs(sample.bytes); }, repeats));
            theirs.push_back(secondsOf([&] { readWithLibplist(sample.bytes); }, repeats));
            ratios.push_back(ours.back() / theirs.back());
        }
        std::printf("read %s (%zu bytes, median of %d pairs): ours %.3f ms, libplist %.3f ms, ratio %.2f\n",
                    sample.name.c_str(), sample.bytes.size(), pairs, median(ours) * 1e3, median(theirs) * 1e3,
                    median(ratios));
    }
    for (std::size_t i = 0; i < denseLists().size(); ++i) printMemoryOf(i);
    return 0;
}
