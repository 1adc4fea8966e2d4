// Text lookup of the localization library beside GNU gettext, on the same keys and texts.
//
// Setup writes one table of every catalogue key (2,642 keys, Korean, Polish and English texts) twice:
// as the library's resource bundle ("<code>.lproj/Localizable.strings", compiled beside it as the
// build does) and as a gettext catalogue compiled by msgfmt.
//
// First lookup in a fresh process (what a widget or notification host meets: each request starts a
// new process): two small C++ programs, LocalizationFirstLookup and GettextFirstLookup, installed as
// hosts of an app of the benchmark's own ("Vuriz.app/PlugIns/<name>.appex", the library in
// "Vuriz.app/Frameworks", the bundle and the catalogue in "Vuriz.app"), are started in turns with
// the same environment (LANG=ko_KR.UTF-8; gettext's setlocale loads that locale). Each prints the
// moment it has its first text and the CPU time it has used until then: one figure is the wall time
// from just before the start (posix_spawn) to that moment, the other that CPU time, which a busy
// machine does not stretch. The figures are the medians over the pairs (the order within a pair
// alternates), after a few unmeasured starts that bring the files into the page cache.
//
// Warm lookups resolve a plain and a formatted key again and again. A formatted lookup with a count
// chooses the text of the count's plural category (the table's "<key>#<category>" variant, else the
// key's own text), so its peer is ngettext on a catalogue whose header carries the language's
// `Plural-Forms` and whose entry holds one text per plural form: in Korean (one form; the shipped
// table has no variant) and in Polish (three forms, "one" a variant of its own, as shipped). The
// Polish pair sets the library's language and gettext's LANGUAGE for its run.
//
// The first lookup from new files in a warm process resolves the first key from a fresh copy of the
// files in a process whose code, ICU data and localizer are already in use (bundle search and table
// load for the library, catalogue binding and loading for gettext), one fresh copy per iteration (so
// that figure holds for one run only, not for repetitions: take the median of several runs'
// figures). The library's copies keep their files' times, as an install does; a copy that loses them
// costs the library one read and hash of the text file, to tell that its compiled table is still the
// text's. The run ends with one figure line per comparison.
//
//   build/release/bench/VurizLocalizationBench
#include "VurizLocalization/BundleExt.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"

#include "Foundation/Bundle.h"
#include "Foundation/URL.h"

#include <benchmark/benchmark.h>
#include <libintl.h>

#include "FigureReporter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using VurizLocalization::VurizLocalizationKey;

constexpr const char* kDomain = "vuriz";
// The formatted key with a count, and its Polish texts: the key's own text serves "few", "many" and
// "other"; "one" has a variant.
constexpr const char* kPluralKey = "streak_countdown_save_lessons";
constexpr const char* kPolishLessons = "Lekcje do uratowania serii: %d";
constexpr const char* kPolishLesson = "Lekcja do uratowania serii: %d";
// The header lines gettext's manual gives each language.
constexpr const char* kKoreanPluralForms = "nplurals=1; plural=0;";
constexpr const char* kPolishPluralForms =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr int kColdCopies = 200;
constexpr int kFreshPairs = 101;
constexpr int kFreshWarmUps = 5;

// One raw key and its Korean, Polish and English texts.
struct Entry {
    std::string key;
    std::string korean;
    std::string english;
    std::string polish;
};

// Every raw key of the catalogue (read from the library's data file), with texts of typical length.
std::vector<Entry> makeEntries() {
    std::vector<Entry> entries;
    std::ifstream in(VURIZ_KEYS_TSV);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        const std::string raw = line.substr(first + 1, second - first - 1);
        if (raw == kPluralKey) {
            entries.push_back({raw, "스트릭을 지키려면 레슨 %d개", "Lessons left to save it: %d", kPolishLessons});
        } else {
            entries.push_back({raw, "한국어 문장: " + raw, "English sentence: " + raw, "Polskie zdanie: " + raw});
        }
    }
    if (entries.size() < 2640) {
        std::fprintf(stderr, "cannot read the key catalogue %s\n", VURIZ_KEYS_TSV);
        std::exit(1);
    }
    return entries;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// Writes a table of `entries`' texts (`text`), and the plural variants `variants` ("<key>#<category>").
void writeStrings(const fs::path& lproj, const std::vector<Entry>& entries, std::string Entry::* text,
                  const std::vector<std::pair<std::string, std::string>>& variants = {}) {
    fs::create_directories(lproj);
    std::ofstream out(lproj / "Localizable.strings");
    for (const auto& e : entries) out << quoted(e.key) << " = " << quoted(e.*text) << ";\n";
    for (const auto& [key, variant] : variants) out << quoted(key) << " = " << quoted(variant) << ";\n";
}

// Compiles the catalogue of language `code` ("<folder>/<code>/LC_MESSAGES/vuriz.mo"): `entries`'
// texts (`text`), the plural key an entry of its own with `pluralTexts` (one per form of
// `pluralForms`, which the header carries).
void writeMo(const fs::path& folder, const std::string& code, const std::vector<Entry>& entries,
             std::string Entry::* text, const char* pluralForms, const std::vector<std::string>& pluralTexts) {
    fs::create_directories(folder / code / "LC_MESSAGES");
    const fs::path po = folder / (code + ".po");
    {
        std::ofstream out(po);
        out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nPlural-Forms: " << pluralForms
            << "\\n\"\n\n";
        for (const auto& e : entries) {
            out << "msgid " << quoted(e.key) << "\n";
            if (e.key != kPluralKey) {
                out << "msgstr " << quoted(e.*text) << "\n\n";
                continue;
            }
            out << "msgid_plural " << quoted(e.key) << "\n";
            for (std::size_t form = 0; form < pluralTexts.size(); ++form)
                out << "msgstr[" << form << "] " << quoted(pluralTexts[form]) << "\n";
            out << "\n";
        }
    }
    const std::string command = "msgfmt -o '" +
                                (folder / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo")).string() + "' '" +
                                po.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "msgfmt failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// Compiles the bundle's tables as the build does (the counterpart of msgfmt).
void compileTables(const fs::path& bundle) {
    const std::string command = std::string("'") + VURIZ_TABLE_COMPILER + "' '" + bundle.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "compiling the tables failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// Copies a folder as an installer does (cmake --install, packages): the files keep their times.
void copyKeepingTimes(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::last_write_time(to / fs::relative(entry.path(), from), fs::last_write_time(entry.path()));
    }
}

struct Fixture {
    fs::path root;
    std::shared_ptr<Foundation::Bundle> bundle;  // warm library bundle
    std::vector<fs::path> coldExtensions;        // "<copy>/Host.app/PlugIns/Widget.appex"
    std::vector<fs::path> coldGettext;           // "<copy>/locale"

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "vuriz-l10n-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        const auto entries = makeEntries();
        const fs::path warm = root / "warm" / "VurizLocalization_VurizLocalization.bundle";
        writeStrings(warm / "ko.lproj", entries, &Entry::korean);
        writeStrings(warm / "pl.lproj", entries, &Entry::polish, {{std::string(kPluralKey) + "#one", kPolishLesson}});
        writeStrings(warm / "en.lproj", entries, &Entry::english);
        compileTables(warm);
        writeMo(root / "warm" / "locale", "ko", entries, &Entry::korean, kKoreanPluralForms,
                {"스트릭을 지키려면 레슨 %d개"});
        writeMo(root / "warm" / "locale", "pl", entries, &Entry::polish, kPolishPluralForms,
                {kPolishLesson, kPolishLessons, kPolishLessons});
        for (int i = 0; i < kColdCopies; ++i) {
            const fs::path copy = root / ("cold" + std::to_string(i));
            fs::create_directories(copy / "Host.app" / "PlugIns" / "Widget.appex");
            copyKeepingTimes(warm, copy / "Host.app" / "VurizLocalization_VurizLocalization.bundle");
            // gettext finds "<domain>.mo": each copy's catalogue gets a domain of its own.
            fs::create_directories(copy / "locale" / "ko" / "LC_MESSAGES");
            fs::copy_file(root / "warm" / "locale" / "ko" / "LC_MESSAGES" / (std::string(kDomain) + ".mo"),
                          copy / "locale" / "ko" / "LC_MESSAGES" / ("vurizcold" + std::to_string(i) + ".mo"));
            coldExtensions.push_back(copy / "Host.app" / "PlugIns" / "Widget.appex");
            coldGettext.push_back(copy / "locale");
        }
        bundle = Foundation::Bundle::atPath(warm.string());

        auto localizer = std::make_shared<VurizLocalization::Localizer>();
        localizer->set(VurizLocalization::VurizLanguage::korean);
        VurizLocalization::Localizer::install(localizer);

        ::setenv("LANGUAGE", "ko", 1);
        std::setlocale(LC_ALL, "C.UTF-8");
        bindtextdomain(kDomain, (root / "warm" / "locale").c_str());
        bind_textdomain_codeset(kDomain, "UTF-8");
    }
    ~Fixture() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void VurizWarmPlain(benchmark::State& state) {
    const auto& bundle = fixture().bundle;
    for (auto _ : state)
        benchmark::DoNotOptimize(VurizLocalizationKey::streakCountdownSaveStreak.localized(std::nullopt, bundle));
}

void GettextWarmPlain(benchmark::State& state) {
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(dgettext(kDomain, "streak_countdown_save_streak"));
}

// gettext's answer copied into a std::string, the form the library returns.
void GettextWarmPlainAsString(benchmark::State& state) {
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(std::string(dgettext(kDomain, "streak_countdown_save_streak")));
}

// The formatted lookup of `count` lessons, ours and gettext's (its text in the count's plural form).
std::string vurizLessons(const std::shared_ptr<Foundation::Bundle>& bundle, int count) {
    return VurizLocalizationKey::streakCountdownSaveLessons(count).localized(std::nullopt, bundle);
}

std::string gettextLessons(int count) {
    char buffer[128];
    const char* format = dngettext(kDomain, kPluralKey, kPluralKey, static_cast<unsigned long>(count));
    std::snprintf(buffer, sizeof buffer, format, count);  // NOLINT: the benchmark's own catalogue
    return buffer;
}

// Runs `lookup` in the loop after checking it gives `expected` for 1 and 12.
template <typename Lookup>
void formattedLoop(benchmark::State& state, const Lookup& lookup, const std::string& one, const std::string& twelve) {
    if (lookup(1) != one || lookup(12) != twelve) {
        state.SkipWithError(("wrong text: \"" + lookup(1) + "\", \"" + lookup(12) + "\"").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(lookup(12));
}

constexpr const char* kKoreanOne = "스트릭을 지키려면 레슨 1개";
constexpr const char* kKoreanTwelve = "스트릭을 지키려면 레슨 12개";
constexpr const char* kPolishOne = "Lekcja do uratowania serii: 1";
constexpr const char* kPolishTwelve = "Lekcje do uratowania serii: 12";

void VurizWarmFormatted(benchmark::State& state) {
    const auto& bundle = fixture().bundle;
    formattedLoop(state, [&](int count) { return vurizLessons(bundle, count); }, kKoreanOne, kKoreanTwelve);
}

void GettextWarmFormatted(benchmark::State& state) {
    fixture();
    formattedLoop(state, gettextLessons, kKoreanOne, kKoreanTwelve);
}

// Sets gettext's language list, and tells it that the texts it has found so far are stale, as
// gettext's manual says a program that changes LANGUAGE does.
extern "C" int _nl_msg_cat_cntr;
void switchGettextLanguage(const char* language) {
    ::setenv("LANGUAGE", language, 1);
    ++_nl_msg_cat_cntr;
}

// Makes the library's language and gettext's LANGUAGE Polish for a benchmark's run, then Korean again.
class PolishForTheRun {
public:
    PolishForTheRun() : previous_(VurizLocalization::Localizer::current()) {
        auto polish = std::make_shared<VurizLocalization::Localizer>();
        polish->set(VurizLocalization::VurizLanguage::polish);
        VurizLocalization::Localizer::install(polish);
        switchGettextLanguage("pl");
    }
    ~PolishForTheRun() {
        VurizLocalization::Localizer::install(previous_);
        switchGettextLanguage("ko");
    }
    PolishForTheRun(const PolishForTheRun&) = delete;
    PolishForTheRun& operator=(const PolishForTheRun&) = delete;

private:
    std::shared_ptr<VurizLocalization::Localizer> previous_;
};

void VurizWarmFormattedPolish(benchmark::State& state) {
    const auto& bundle = fixture().bundle;
    const PolishForTheRun polish;
    formattedLoop(state, [&](int count) { return vurizLessons(bundle, count); }, kPolishOne, kPolishTwelve);
}

void GettextWarmFormattedPolish(benchmark::State& state) {
    fixture();
    const PolishForTheRun polish;
    formattedLoop(state, gettextLessons, kPolishOne, kPolishTwelve);
}

void VurizColdFirstLookup(benchmark::State& state) {
    auto& f = fixture();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto extension = Foundation::Bundle::atPath(f.coldExtensions[next++ % f.coldExtensions.size()].string());
        const auto bundle = VurizLocalization::BundleExt::hostAppResourceBundle(
            VurizLocalization::BundleExt::resourceBundleName, extension->bundleURL());
        benchmark::DoNotOptimize(VurizLocalizationKey::homeTabTitle.localized(std::nullopt, bundle));
    }
}

void GettextColdFirstLookup(benchmark::State& state) {
    auto& f = fixture();
    std::vector<std::string> domains;
    for (int i = 0; i < kColdCopies; ++i) domains.push_back("vurizcold" + std::to_string(i));
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& domain = domains[next % domains.size()];
        bindtextdomain(domain.c_str(), f.coldGettext[next % domains.size()].c_str());
        benchmark::DoNotOptimize(dgettext(domain.c_str(), "home_tab_title"));
        ++next;
    }
}

// The app the first-lookup programs are installed in, and the environment they start with.
struct FreshProcessSetup {
    std::string ours;        // "<app>/PlugIns/LocalizationFirstLookup.appex/LocalizationFirstLookup"
    std::string gettext;     // "<app>/PlugIns/GettextFirstLookup.appex/GettextFirstLookup"
    std::string catalogues;  // "<app>/locale"
    std::vector<std::string> environment;
};

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

FreshProcessSetup installFreshProcessApp(Fixture& f) {
    const fs::path app = f.root / "fresh" / "Vuriz.app";
    const fs::path library = VURIZ_LOCALIZATION_LIBRARY;
    fs::create_directories(app / "Frameworks");
    fs::copy_file(library, app / "Frameworks" / library.filename());
    copyKeepingTimes(f.root / "warm" / "VurizLocalization_VurizLocalization.bundle",
                     app / "VurizLocalization_VurizLocalization.bundle");
    fs::copy(f.root / "warm" / "locale", app / "locale", fs::copy_options::recursive);
    FreshProcessSetup setup;
    for (const fs::path& program :
         {fs::path(VURIZ_FIRST_LOOKUP_PROGRAM), fs::path(VURIZ_GETTEXT_FIRST_LOOKUP_PROGRAM)}) {
        const fs::path folder = app / "PlugIns" / (program.filename().string() + ".appex");
        fs::create_directories(folder);
        fs::copy_file(program, folder / program.filename());
        (program.filename() == "GettextFirstLookup" ? setup.gettext : setup.ours) =
            (folder / program.filename()).string();
    }
    setup.catalogues = (app / "locale").string();
    // The user's Korean locale, which gettext's setlocale needs (the library reads only the name): the
    // system's (from its locale archive, as a Korean user's system has it), else one compiled by
    // localedef into a folder of the benchmark's own (LOCPATH), which costs setlocale more.
    if (locale_t korean = ::newlocale(LC_ALL_MASK, "ko_KR.UTF-8", nullptr)) {
        ::freelocale(korean);
    } else {
        const fs::path locales = f.root / "fresh" / "locales";
        fs::create_directories(locales);
        run("localedef -i ko_KR -f UTF-8 '" + (locales / "ko_KR.UTF-8").string() + "' >/dev/null 2>&1 || true");
        if (!fs::exists(locales / "ko_KR.UTF-8" / "LC_MESSAGES")) {
            std::fprintf(stderr, "localedef cannot compile the ko_KR.UTF-8 locale (Debian package: locales)\n");
            std::exit(1);
        }
        std::printf(
            "note: the system has no ko_KR.UTF-8 locale; gettext's setlocale reads one compiled into a "
            "folder (LOCPATH), slower than from the system's locale archive\n");
        setup.environment.push_back("LOCPATH=" + locales.string());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        if (variable.starts_with("LC_") || variable.starts_with("LANG=") || variable.starts_with("LANGUAGE=") ||
            variable.starts_with("LOCPATH="))
            continue;
        setup.environment.emplace_back(variable);
    }
    setup.environment.push_back("LANG=ko_KR.UTF-8");
    return setup;
}

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The times of one fresh process to its first text, in microseconds.
struct FirstLookupTimes {
    double wall;  // from just before the start to the moment the program has its text
    double cpu;   // the CPU time the process used until then (immune to waiting for a core)
};

// Starts `argv` with `environment` and returns the times to the first text it reports, which must
// be `expected`.
FirstLookupTimes firstLookupTimes(std::vector<std::string> argv, std::vector<std::string> environment,
                                  const std::string& expected) {
    int output[2];
    if (::pipe(output) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const long long start = monotonicNanoseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(child, &status, 0);
    long long moment = 0, cpu = 0;
    int consumed = 0;
    const bool parsed = std::sscanf(report.c_str(), "%lld %lld %n", &moment, &cpu, &consumed) == 2;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !parsed ||
        report.substr(static_cast<std::size_t>(consumed)) != expected + "\n") {
        std::fprintf(stderr, "%s did not report the text \"%s\": \"%s\"\n", argv[0].c_str(), expected.c_str(),
                     report.c_str());
        std::exit(1);
    }
    return {static_cast<double>(moment - start) / 1000.0, static_cast<double>(cpu) / 1000.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the figure lines of the first lookup in a fresh process, ours against gettext's: the wall
// time from the start, and the CPU time the process used (which a busy machine does not stretch).
void reportFreshProcessFirstLookup() {
    const FreshProcessSetup setup = installFreshProcessApp(fixture());
    const std::string expected = "한국어 문장: home_tab_title";
    const auto ours = [&] { return firstLookupTimes({setup.ours}, setup.environment, expected); };
    const auto gettext = [&] {
        return firstLookupTimes({setup.gettext, setup.catalogues, kDomain}, setup.environment, expected);
    };
    for (int i = 0; i < kFreshWarmUps; ++i) {
        ours();
        gettext();
    }
    std::vector<FirstLookupTimes> oursTimes, gettextTimes;
    for (int i = 0; i < kFreshPairs; ++i) {
        if (i % 2 == 0) {
            oursTimes.push_back(ours());
            gettextTimes.push_back(gettext());
        } else {
            gettextTimes.push_back(gettext());
            oursTimes.push_back(ours());
        }
    }
    const auto line = [&](const char* what, double FirstLookupTimes::* field) {
        std::vector<double> o, g;
        for (const auto& t : oursTimes) o.push_back(t.*field);
        for (const auto& t : gettextTimes) g.push_back(t.*field);
        std::printf(
            "first lookup in a fresh process, %s (median of %d alternating pairs): ours %.0f us, gettext "
            "%.0f us, ratio %.2f\n",
            what, kFreshPairs, median(o), median(g), median(o) / median(g));
    };
    line("wall time from the start", &FirstLookupTimes::wall);
    line("CPU time of the process", &FirstLookupTimes::cpu);
}

}  // namespace

BENCHMARK(VurizWarmPlain);
BENCHMARK(GettextWarmPlain);
BENCHMARK(GettextWarmPlainAsString);
BENCHMARK(VurizWarmFormatted);
BENCHMARK(GettextWarmFormatted);
BENCHMARK(VurizWarmFormattedPolish);
BENCHMARK(GettextWarmFormattedPolish);
BENCHMARK(VurizColdFirstLookup)->Iterations(kColdCopies);
BENCHMARK(GettextColdFirstLookup)->Iterations(kColdCopies);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VurizBench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto figure = [&](const char* name, const std::string& ours, const std::string& gettext) {
        const auto* o = reporter.result(ours);
        const auto* g = reporter.result(gettext);
        if (o && g) VurizBench::printFigure(name, o->time, "gettext", g->time, "ns");
    };
    figure("warm plain lookup", "VurizWarmPlain", "GettextWarmPlain");
    figure("warm plain lookup as a string", "VurizWarmPlain", "GettextWarmPlainAsString");
    figure("warm formatted lookup, Korean (one plural form; gettext: ngettext)", "VurizWarmFormatted",
           "GettextWarmFormatted");
    figure("warm formatted lookup, Polish (three plural forms; gettext: ngettext)", "VurizWarmFormattedPolish",
           "GettextWarmFormattedPolish");
    const std::string cold = "FirstLookup/iterations:" + std::to_string(kColdCopies);
    figure("first lookup from new files in a warm process", "VurizCold" + cold, "GettextCold" + cold);
    reportFreshProcessFirstLookup();
    return 0;
}
