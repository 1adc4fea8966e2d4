// The interface language: the language a program's own texts are written in (the texts it looks up in
// its string tables), and so the language every text is shaped in where nothing states another: neither
// its view (`View::typesettingLanguage`) nor its measure request (`TextMeasureRequest::language`).
//
// The language picks the forms of the glyphs where languages share characters: a Han character has
// Japanese, Simplified-Chinese, Traditional-Chinese and Korean forms in one font, and the font draws the
// form of the language it is told. The process's C locale plays no part. A program sets the language it
// resolved for its texts before it draws; until then there is none, and each font draws its default
// forms. A language is a BCP 47 tag ("ja-JP", "zh-TW", "ko-KR"; underscores are read as hyphens).
// Thread-safe; a program sets it once, or a few times at most (each language set is kept for the life of
// the process, so that texts may hold it while another is set).
//   DeclarativeUI::setInterfaceLanguage("ja-JP");   // interfaceLanguage() == "ja-JP"
#pragma once

#include <string_view>

namespace DeclarativeUI {

// Sets the interface language (empty: none).
void setInterfaceLanguage(std::string_view language);
// Returns the interface language, empty when none is set. The view stays valid for the process's life.
std::string_view interfaceLanguage();

}  // namespace DeclarativeUI
