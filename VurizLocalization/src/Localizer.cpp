#include "VurizLocalization/Localizer.h"

#include "VurizLocalization/BundleExt.h"
#include "language/LocaleIdentifiers.h"
#include "lookup/PluralVariant.h"
#include "lookup/TableCache.h"

#include "bundle/ResourceBundleSearch.h"
#include "lookup/CurrentLocalizer.h"

#include <cstdint>

namespace VurizLocalization {

namespace {

struct SharedLocalizer {
    std::atomic<std::shared_ptr<Localizer>> holder{std::make_shared<Localizer>()};
    std::atomic<std::uint64_t> generation{0};  // bumped by every install
};

SharedLocalizer& sharedLocalizer() {
    static SharedLocalizer* const instance = new SharedLocalizer();  // resolutions may run during exit
    return *instance;
}

// The shared localizer as the calling thread last saw it. A resolution borrows it without touching
// the reference count; the thread's copy is refreshed when an install has happened since, so a
// replaced localizer is released once every thread that used it has resolved again (or ended).
// Nested resolutions (a localizer that resolves keys itself) hold their own reference instead, so
// the outer borrow stays valid. The library is loaded with the program, so its thread-local data
// can use the fast initial-exec model; the borrowed state is trivially destructible, so reading it
// needs no guard, and the reference that keeps the localizer alive is touched only on a refresh.
struct ThreadLocalizer {
    const Localizer* localizer = nullptr;
    std::uint64_t generation = ~std::uint64_t{0};
    int depth = 0;
    bool ended = false;  // the thread is ending: its reference is gone
};
thread_local ThreadLocalizer threadLocalizer __attribute__((tls_model("initial-exec")));

struct ThreadReference {
    std::shared_ptr<Localizer> held;
    ~ThreadReference() {
        threadLocalizer.localizer = nullptr;
        threadLocalizer.ended = true;
    }
};
thread_local ThreadReference threadReference;

}  // namespace

namespace detail {

CurrentLocalizer::CurrentLocalizer() {
    ThreadLocalizer& local = threadLocalizer;
    if (local.depth++ > 0 || local.ended) {
        held_ = Localizer::current();
        localizer_ = held_.get();
        return;
    }
    const std::uint64_t generation = sharedLocalizer().generation.load(std::memory_order_acquire);
    if (generation != local.generation) {
        threadReference.held = sharedLocalizer().holder.load();
        local.localizer = threadReference.held.get();
        local.generation = generation;
    }
    localizer_ = local.localizer;
}

CurrentLocalizer::~CurrentLocalizer() { --threadLocalizer.depth; }

}  // namespace detail

Localizer::Localizer() : language_(initialLanguage()) {}

Localizer::~Localizer() = default;

std::shared_ptr<Localizer> Localizer::current() { return sharedLocalizer().holder.load(); }

void Localizer::install(std::shared_ptr<Localizer> localizer) {
    if (!localizer) return;
    sharedLocalizer().holder.store(std::move(localizer));
    sharedLocalizer().generation.fetch_add(1, std::memory_order_acq_rel);
    // The installing thread lets go of the replaced localizer at once.
    ThreadLocalizer& local = threadLocalizer;
    if (local.depth == 0 && !local.ended) {
        threadReference.held.reset();
        local.localizer = nullptr;
        local.generation = ~std::uint64_t{0};
    }
}

VurizLanguage Localizer::initialLanguage() {
    return detail::initialLanguage(Foundation::MessageLocaleVariables::ofProcess());
}

VurizLanguage Localizer::language() const { return language_.load(std::memory_order_relaxed); }

void Localizer::set(VurizLanguage language) { language_.store(language, std::memory_order_relaxed); }

std::string Localizer::localizedString(std::string_view key, std::optional<std::string_view> table,
                                       const std::shared_ptr<Foundation::Bundle>& bundle) const {
    return std::string(detail::lookupText(language(), key, table, bundle));
}

namespace detail {

VurizLanguage initialLanguage(const Foundation::MessageLocaleVariables& variables) {
    for (const std::string& identifier : userLocaleIdentifiers(variables)) {
        for (VurizLanguage language : VurizLanguage::allCases) {
            if (language.matchesLocale(identifier)) return language;
        }
    }
    return VurizLanguage::english;
}

std::string_view lookupText(VurizLanguage language, std::string_view key, std::optional<std::string_view> table,
                            const std::shared_ptr<Foundation::Bundle>& bundle, std::optional<std::int64_t> count) {
    const std::shared_ptr<Foundation::Bundle>& source = bundle ? bundle : libraryBundle();
    for (std::string_view code : {language.localizationsCode(), std::string_view("en")}) {
        if (const LookupTable* strings = cachedLookupTable(source, code, table, key)) {
            if (count) {
                if (const auto text = strings->text(pluralVariantKey(key, pluralCategory(code, *count)))) return *text;
            }
            if (const auto text = strings->text(key)) return *text;
        }
    }
    return key;
}

}  // namespace detail

}  // namespace VurizLocalization
