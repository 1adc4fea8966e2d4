#include "text/PangoFonts.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb-ot.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "DeclarativeUI/InterfaceLanguage.h"

namespace DeclarativeUI::detail {

namespace {

// The fonts the renderer sees: only the directories of the fonts we install (Inter, Noto, Noto CJK,
// Noto Color Emoji), whatever else the machine has, with every generic family resolving to Inter,
// then Noto, and emoji (which pango asks for by the family "emoji") to the colour emoji font. The
// colour emoji font holds bitmaps of one size only: fontconfig's own bitmap-scaling rules scale them
// to the size asked for (without them an emoji is drawn and measured at 109 pixels whatever the
// text's size). The system's font caches are reused; nothing is written when they are current.
constexpr const char* kFontsConf = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/inter</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/usr/share/fontconfig/conf.avail/10-scale-bitmap-fonts.conf</include>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>Inter</family><family>Noto Sans</family><family>Noto Sans CJK SC</family>
      <family>Noto Sans Arabic</family><family>Noto Sans Devanagari</family><family>Noto Sans Thai</family>
      <family>Noto Sans Hebrew</family><family>Noto Sans Symbols</family><family>Noto Sans Symbols2</family>
      <family>Noto Color Emoji</family></prefer>
  </alias>
  <alias binding="strong">
    <family>emoji</family>
    <prefer><family>Noto Color Emoji</family></prefer>
  </alias>
  <alias binding="strong">
    <family>system-ui</family>
    <prefer><family>Inter</family><family>Noto Sans</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="strong">
    <family>serif</family>
    <prefer><family>Noto Serif</family><family>Noto Serif CJK SC</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="strong">
    <family>monospace</family>
    <prefer><family>Noto Sans Mono</family><family>Noto Sans Mono CJK SC</family></prefer>
  </alias>
</fontconfig>
)";

FcConfig* ownFontConfig() {
    FcConfig* config = FcConfigCreate();
    if (config != nullptr &&
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue) == FcTrue &&
        FcConfigBuildFonts(config) == FcTrue) {
        FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        if (fonts != nullptr && fonts->nfont > 0) return config;
    }
    if (config != nullptr) FcConfigDestroy(config);
    std::cerr << "DeclarativeUI: the Inter and Noto fonts are not installed (scripts/bootstrap installs them); "
                 "text uses the system's fonts\n";
    return nullptr;
}

PangoFontMap* sharedFontMap() {
    static PangoFontMap* map = [] {
        FcInit();
        PangoFontMap* m = pango_cairo_font_map_new();
        if (PANGO_IS_FC_FONT_MAP(m)) {
            if (FcConfig* config = ownFontConfig()) {
                // Kept for the life of the process, like the font map itself.
                pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m), config);
            }
        }
        return m;
    }();
    return map;
}

PangoWeight pangoWeight(UIKit::UIFont::Weight w) {
    using W = UIKit::UIFont::Weight;
    switch (w) {
        case W::ultraLight:
            return PANGO_WEIGHT_ULTRALIGHT;
        case W::thin:
            return PANGO_WEIGHT_THIN;
        case W::light:
            return PANGO_WEIGHT_LIGHT;
        case W::regular:
            return PANGO_WEIGHT_NORMAL;
        case W::medium:
            return PANGO_WEIGHT_MEDIUM;
        case W::semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case W::bold:
            return PANGO_WEIGHT_BOLD;
        case W::heavy:
            return PANGO_WEIGHT_ULTRABOLD;
        case W::black:
            return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

std::mutex& pangoMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void configureContext(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72);
    // Unhinted metrics: advances do not depend on the device scale, so text measured for layout
    // draws at the same width at any scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // A language always set: fonts a layout loads outside its runs (an ellipsis, a run's base font) are
    // loaded for the context's language, and without one for fontconfig's default, which is another
    // search of every font at each size. Never the process's locale: a layout sets its text's own.
    pango_context_set_language(context, shapingLanguage({}));
}

namespace {

// Returns the tag pango is handed for a text written in `language` (BCP 47): "und" (undetermined) for
// none, else "und-x-hbot-" and the hexadecimal OpenType language system of the language, the shaper's
// own private-use form ("und-x-hbot-4a414e20" for Japanese, JAN). The shaper applies that language
// system's forms (`locl`) to every run. Pango knows nothing of such a tag, and that is the point of it:
// - it keeps the tag for every run of the text; a language it knows keeps only the runs of the scripts
//   its table writes that language in, and those of the other scripts are guessed (its table writes
//   Korean in Hangul alone: the hanja of a Korean text would take Chinese forms);
// - it measures each font with its English sample text, as without a language, where a language it
//   knows has its own sample (Japanese, Chinese, Korean, Thai, Hindi text), set in the fallback fonts:
//   another fontconfig search and a megabyte of memory for every font size a program draws;
// - fontconfig sorts the fonts as without a language (our families are bound first anyway).
std::string pangoTag(std::string_view language) {
    if (language.empty()) return "und";
    hb_tag_t scriptTags[3];
    unsigned int scripts = 3;
    hb_tag_t system = HB_TAG_NONE;
    unsigned int systems = 1;
    hb_ot_tags_from_script_and_language(HB_SCRIPT_COMMON,
                                        hb_language_from_string(language.data(), static_cast<int>(language.size())),
                                        &scripts, scriptTags, &systems, &system);
    if (systems == 0) return "und";
    char tag[] = "und-x-hbot-00000000";
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) tag[11 + i] = kHex[(system >> (28 - 4 * i)) & 0xF];
    return tag;
}

}  // namespace

PangoLanguage* shapingLanguage(std::string_view language) {
    if (language.empty()) language = interfaceLanguage();
    // The last language asked for on this thread: a text's requests name one language again and again.
    thread_local std::string lastLanguage;
    thread_local PangoLanguage* last = nullptr;
    if (last == nullptr || lastLanguage != language) {
        lastLanguage.assign(language);
        last = pango_language_from_string(pangoTag(language).c_str());
    }
    return last;
}

PangoContext* newPangoContext() {
    std::lock_guard lock(pangoMutex());
    PangoContext* context = pango_font_map_create_context(sharedFontMap());
    configureContext(context);
    return context;
}

int pangoSizeUnits(double pointSize) {
    const double units = std::max(0.0, pointSize) * PANGO_SCALE;
    return units < double(INT_MAX) ? static_cast<int>(units) : INT_MAX;
}

PangoFontDescription* newFontDescription(const UIKit::UIFont& font, bool italic) {
    PangoFontDescription* d = pango_font_description_new();
    const std::string family = font.familyName() + ",Noto Sans,Noto Sans CJK SC,sans-serif";
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, pangoWeight(font.weight()));
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, pangoSizeUnits(font.pointSize()));
    return d;
}

std::string fontFamilyFor(const UIKit::UIFont& font, std::string_view text) {
    PangoContext* context = newPangoContext();
    PangoFontDescription* d = newFontDescription(font, false);
    PangoFontset* set = pango_context_load_fontset(context, d, pango_language_from_string("en"));
    std::string family;
    if (set != nullptr) {
        const gunichar c = g_utf8_get_char_validated(text.data(), static_cast<gssize>(text.size()));
        if (PangoFont* f = pango_fontset_get_font(set, c)) {
            PangoFontDescription* used = pango_font_describe(f);
            if (const char* name = pango_font_description_get_family(used)) family = name;
            pango_font_description_free(used);
            g_object_unref(f);
        }
        g_object_unref(set);
    }
    pango_font_description_free(d);
    g_object_unref(context);
    return family;
}

namespace {

bool isHangul(gunichar c) {
    return (c >= 0xAC00 && c <= 0xD7A3) ||  // syllables
           (c >= 0x1100 && c <= 0x11FF) ||  // conjoining jamo
           (c >= 0x3130 && c <= 0x318F) ||  // compatibility jamo
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// Whether the text holds a Korean letter (scanned without decoding where it cannot: every Hangul
// letter takes three bytes led by 0xE1, 0xE3, 0xEA to 0xED).
bool holdsHangul(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0xE1 || lead == 0xE3 || (lead >= 0xEA && lead <= 0xED)) return true;
    }
    return false;
}

}  // namespace

bool keepKoreanWordsWhole(PangoAttrList* attributes, std::string_view text) {
    if (!holdsHangul(text) || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
    // A word is a stretch between white space; pango breaks a marked word only where nothing else fits.
    bool marked = false;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        while (p < end && g_unichar_isspace(g_utf8_get_char(p))) p = g_utf8_next_char(p);
        const char* wordStart = p;
        bool korean = false;
        while (p < end) {
            const gunichar c = g_utf8_get_char(p);
            if (g_unichar_isspace(c)) break;
            korean = korean || isHangul(c);
            p = g_utf8_next_char(p);
        }
        if (!korean) continue;
        PangoAttribute* word = pango_attr_word_new();
        word->start_index = static_cast<guint>(wordStart - begin);
        word->end_index = static_cast<guint>(p - begin);
        pango_attr_list_insert(attributes, word);
        marked = true;
    }
    return marked;
}

PangoLayout* newPangoLayout(PangoContext* context, const TextMeasureRequest& r) {
    // Pango takes a layout's text up to its first NUL: a text holding one (from data, where nothing
    // forbids it) is laid out with U+001A, the substitute character, in its place, one byte for one,
    // so that nothing after it is lost and every offset into the text stays where it was.
    std::string substituted;
    std::string_view text = r.text;
    if (text.find('\0') != std::string_view::npos) {
        substituted = text;
        std::replace(substituted.begin(), substituted.end(), '\0', '\x1A');
        text = substituted;
    }
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = newFontDescription(r.font, r.italic);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    const bool wraps = r.maxWidth && std::isfinite(*r.maxWidth);
    // The text's language is the layout's own, over the whole text: a context is shared, and a layout
    // kept while another text is laid out on it would be laid out again in that text's language.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_language_new(shapingLanguage(r.language)));
    if (wraps) keepKoreanWordsWhole(attrs, text);
    if (r.tracking != 0) {
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(r.tracking * PANGO_SCALE)));
    }
    for (const TextRunFont& run : r.runs) {
        if (run.start >= r.text.size() || run.length == 0) continue;
        PangoFontDescription* runFont = newFontDescription(run.font, run.italic);
        PangoAttribute* attribute = pango_attr_font_desc_new(runFont);
        pango_font_description_free(runFont);
        attribute->start_index = static_cast<guint>(run.start);
        attribute->end_index = static_cast<guint>(std::min(r.text.size(), run.start + run.length));
        pango_attr_list_insert(attrs, attribute);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (r.maxWidth && std::isfinite(*r.maxWidth)) {
        // A text offered exactly its measured width must fit: the width is rounded up to pango's units, and
        // one letter spacing is added back, because pango fits a line to a width without the spacing after its
        // last character while its unconstrained width includes it.
        const int spacingSlack = std::max(0, static_cast<int>(r.tracking * PANGO_SCALE));
        pango_layout_set_width(layout,
                               static_cast<int>(std::ceil(std::max(0.0, *r.maxWidth) * PANGO_SCALE)) + spacingSlack);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (r.maxLines) {
            pango_layout_set_height(layout, -std::max(1, *r.maxLines));
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    }
    return layout;
}

namespace {

// Narrow characters per em of width counted when bounding a text to its lines: far more than any script sets
// on a line (the narrowest letters and spaces take about a quarter of an em), so the lines a bounded text
// fills are those of the whole text.
constexpr std::size_t kCharactersPerEm = 8;

// Returns the first `count` bytes of `text`, or fewer so as not to split a character.
std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    if (count >= text.size()) return text;
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    return text.substr(0, count);
}

}  // namespace

PangoLayout* newBoundedPangoLayout(PangoContext* context, const TextMeasureRequest& r) {
    const bool wraps = r.maxWidth && std::isfinite(*r.maxWidth);
    if (!wraps || !r.maxLines) return newPangoLayout(context, r);
    // Pango stops at the line limit, but breaking one line of a word without break opportunities costs it the
    // length of the rest of the text: an unbroken word of thousands of characters would take minutes. It is
    // handed a start of the text that more than fills the lines (a line's width in narrow characters, in bytes,
    // for the lines and two more), and a longer start while that one does not (zero-width characters).
    const double size = std::max(1.0, r.font.pointSize());
    const auto lineBytes =
        static_cast<std::size_t>(std::ceil(std::max(0.0, *r.maxWidth) / size + 1) * kCharactersPerEm) * 4;
    std::size_t bound = lineBytes * static_cast<std::size_t>(std::max(1, *r.maxLines) + 2);
    for (;;) {
        TextMeasureRequest part = r;
        part.text = utf8Prefix(r.text, bound);
        PangoLayout* layout = newPangoLayout(context, part);
        if (part.text.size() == r.text.size() || pango_layout_is_ellipsized(layout)) return layout;
        g_object_unref(layout);
        bound *= 4;
    }
}

PangoDirection baseDirection(std::string_view text) {
    // Told from each character's bidirectional type, as pango's own (deprecated) pango_find_base_dir
    // does with the same library.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            ++p;  // a byte that begins no character: no direction
            continue;
        }
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type) ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
        p = g_utf8_next_char(p);
    }
    return PANGO_DIRECTION_NEUTRAL;
}

PangoAlignment setNaturalDirection(PangoContext* context, PangoLayout* layout, std::string_view text,
                                   bool rightToLeft) {
    // A text reads in the direction of its first strong letter; one without any (numbers, dates,
    // signs) keeps its own order, left to right, in either layout direction: only its side follows
    // the layout.
    const PangoDirection own = baseDirection(text);
    const bool reversed = own == PANGO_DIRECTION_RTL;
    // With automatic direction pango would swap left and right alignment on right-to-left lines; the
    // direction is set once here so an alignment means the same side for every text.
    pango_layout_set_auto_dir(layout, FALSE);
    pango_context_set_base_dir(context, reversed ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    pango_layout_context_changed(layout);
    return rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
}

}  // namespace DeclarativeUI::detail
