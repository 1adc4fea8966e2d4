#!/usr/bin/env python3
"""Draws the kit's image assets into its resource bundle's asset catalogue.

Usage: draw_kit_images.py assets.tsv Assets-dir

Writes one "<name>.imageset" (an SVG and its Contents.json) for every image row of assets.tsv, and
fails when a name has no drawing. Glyph images render as templates (tinted by their users); the
robot, the decorative shapes, the gradient robot, the blue checkmarks and the logo keep their
colours. The drawings use the design tokens' icon drawing module, so the kit's glyphs match the
icons. Re-run after changing a drawing and commit the result.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "VurizDesignTokens", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "cmake"))
import icon_art  # noqa: E402
from generator_support import rows  # noqa: E402
from icon_art import (BUBBLE, BOOK_OPEN, Icon, SPEAKER, arc, circle, circular_arrow, dot, glyph, line,  # noqa: E402
                      poly, rect, sparkle_path)

icon_art.GLYPHS.update({
    "日": "M1.5 0H8.5V14H1.5ZM1.5 7H8.5",
    "ㅎ": "M3 0.5H7M0.5 3.5H9.5M5 7.2A3.4 3.4 0 1 0 5.01 7.2",
})

BOOKMARK = "M6 3H18V21L12 16.5L6 21Z"


def template(make, filled=False):
    return ("template", lambda: icon_art.icon_svg(make(), filled))


def original(svg, width=24, height=24):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">'
    return ("original", lambda: head + svg + "</svg>\n")


def tile_letter(ch):
    return lambda: Icon([rect(2.5, 3.5, 19, 17, 5)], [glyph(ch, 7.6, 7, 10, 8.8)], detail_width=1.9)


ROBOT_HEAD = (
    '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
    '<stop offset="0" stop-color="#29C195"/><stop offset="1" stop-color="#8E6AEE"/></linearGradient></defs>'
    '<path d="M12 1.5V4" stroke="url(#g)" stroke-width="1.8" stroke-linecap="round"/>'
    '<circle cx="12" cy="1.8" r="1.3" fill="#29C195"/>'
    '<rect x="3" y="4.5" width="18" height="15" rx="5" fill="url(#g)"/>'
    '<rect x="6" y="8" width="12" height="8" rx="3.5" fill="#fff"/>'
    '<circle cx="9.5" cy="12" r="1.5" fill="#1F1C38"/><circle cx="14.5" cy="12" r="1.5" fill="#1F1C38"/>'
    '<rect x="1" y="10" width="2" height="5" rx="1" fill="#29C195"/>'
    '<rect x="21" y="10" width="2" height="5" rx="1" fill="#8E6AEE"/>')

# The mascot that holds a card: its body (head and torso) and, drawn separately so that they can sit
# in front of the card, its arms. Both are 120 points wide; the arms go 41.2 points below the body's top.
PONK_BODY = (
    '<path d="M60 6V16" stroke="#1230B8" stroke-width="4" stroke-linecap="round"/>'
    '<circle cx="60" cy="6" r="5" fill="#FFC300"/>'
    '<rect x="22" y="16" width="76" height="56" rx="22" fill="#1C49FF"/>'
    '<rect x="32" y="28" width="56" height="32" rx="14" fill="#F4F6F9"/>'
    '<circle cx="48" cy="44" r="6" fill="#090A0B"/><circle cx="72" cy="44" r="6" fill="#090A0B"/>'
    '<circle cx="50" cy="42" r="2" fill="#fff"/><circle cx="74" cy="42" r="2" fill="#fff"/>'
    '<path d="M54 53Q60 57 66 53" stroke="#090A0B" stroke-width="3" fill="none" stroke-linecap="round"/>'
    '<rect x="14" y="36" width="8" height="18" rx="4" fill="#1230B8"/>'
    '<rect x="98" y="36" width="8" height="18" rx="4" fill="#1230B8"/>'
    '<path d="M36 72H84L80 116H40Z" fill="#1230B8"/>'
    '<circle cx="60" cy="90" r="7" fill="#4FFFFF"/>')
PONK_ARMS = (
    '<path d="M26 8C14 16 12 32 20 44" stroke="#1C49FF" stroke-width="10" fill="none" stroke-linecap="round"/>'
    '<path d="M94 8C106 16 108 32 100 44" stroke="#1C49FF" stroke-width="10" fill="none" stroke-linecap="round"/>'
    '<circle cx="21" cy="46" r="8" fill="#F4F6F9" stroke="#1230B8" stroke-width="2"/>'
    '<circle cx="99" cy="46" r="8" fill="#F4F6F9" stroke="#1230B8" stroke-width="2"/>')
SHAPES_BACKGROUND = (
    '<circle cx="40" cy="44" r="26" fill="#B3C2FF" opacity="0.55"/>'
    '<rect x="120" y="22" width="46" height="46" rx="10" transform="rotate(18 143 45)" fill="#FFD23B" opacity="0.6"/>'
    '<path d="M250 20L282 74H218Z" fill="#52D4B3" opacity="0.55"/>'
    '<path d="M70 150C90 120 130 120 150 150" stroke="#FF98A7" stroke-width="14" fill="none" stroke-linecap="round" opacity="0.6"/>'
    '<circle cx="230" cy="150" r="18" fill="#C6B7FF" opacity="0.65"/>'
    '<path d="M300 120L306 134L320 140L306 146L300 160L294 146L280 140L294 134Z" fill="#1C49FF" opacity="0.35"/>'
    '<rect x="20" y="110" width="22" height="22" rx="11" fill="#FFA48A" opacity="0.6"/>')

DRAWINGS = {
    "ponk-arms": original(PONK_ARMS, 120, 56),
    "ponk-body": original(PONK_BODY, 120, 120),
    "blue-checkmark-filled": original('<circle cx="12" cy="12" r="10" fill="#1C49FF"/><path d="M7.5 12.5L10.5 15.5L16.5 9"'
                                      ' fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round"'
                                      ' stroke-linejoin="round"/>'),
    "blue-checkmark-unfilled": original('<circle cx="12" cy="12" r="9.2" fill="none" stroke="#1C49FF" stroke-width="1.8"/>'),
    "chat_mode_icon": template(lambda: Icon([BUBBLE], [dot(8, 10.5), dot(12, 10.5), dot(16, 10.5)], detail_width=2.4)),
    "chevron-down-icon": template(lambda: Icon(overlays=[poly((6, 9), (12, 15), (18, 9), closed=False)])),
    "chevron-left-fallback": template(lambda: Icon(overlays=[poly((15, 5), (8, 12), (15, 19), closed=False)])),
    "close-icon": template(lambda: Icon(overlays=[line(6, 6, 18, 18), line(18, 6, 6, 18)])),
    "course-days-profile-icon": template(lambda: Icon([circle(12, 12, 9.5)], [circle(12, 9.5, 3),
                                                      "M6.8 17.5C7.8 15.5 9.7 14.5 12 14.5C14.3 14.5 16.2 15.5 17.2 17.5"])),
    "cross": template(lambda: Icon(overlays=[line(7, 7, 17, 17), line(17, 7, 7, 17)])),
    "edit-square-icon": template(lambda: Icon(overlays=[poly((11, 4), (5, 4), (5, 19), (20, 19), (20, 13), closed=False),
                                                        "M18 3.5L20.5 6L13 13.5L9.8 14.2L10.5 11Z"])),
    "hangul-mode-button": template(tile_letter("ㅎ")),
    "history-navigation-bar-icon": template(lambda: Icon([], [line(12, 8, 12, 12.5), line(12, 12.5, 15, 14.5)],
                                                         overlays=circular_arrow(12, 12, 8.5, 150, 210, False, 2.6))),
    "home-logo-tab-icon": template(lambda: Icon(["M3 10.5L12 3L21 10.5V20A1 1 0 0 1 20 21H4A1 1 0 0 1 3 20Z"],
                                                ["M8 10.5H10L12 16L14 10.5H16L13 18H11Z"]), True),
    "immersive_mode_icon": template(lambda: Icon(overlays=[poly((4, 9), (4, 4), (9, 4), closed=False),
                                                           poly((15, 4), (20, 4), (20, 9), closed=False),
                                                           poly((20, 15), (20, 20), (15, 20), closed=False),
                                                           poly((9, 20), (4, 20), (4, 15), closed=False)],
                                                  filled_overlays=[circle(12, 12, 3)])),
    "info-circle-icon": template(lambda: Icon([circle(12, 12, 9.5)], [line(12, 11, 12, 16.5), dot(12, 7.8)])),
    "info-icon": template(lambda: Icon(overlays=[line(12, 10.5, 12, 19), dot(12, 5.5), line(9.5, 19, 14.5, 19),
                                                 line(10, 10.5, 12, 10.5)])),
    "info-icon-filled": template(lambda: Icon([circle(12, 12, 9.5)], [line(12, 11, 12, 16.5), dot(12, 7.8)]), True),
    "kana-mode-button": template(tile_letter("ア")),
    "options-ellipsis-dots-icon": template(lambda: Icon(overlays=[dot(5.5, 12), dot(12, 12), dot(18.5, 12)])),
    "orthographic-mode-button-cn": template(tile_letter("中")),
    "orthographic-mode-button-jp": template(tile_letter("日")),
    "orthographic-mode-button-kr": template(tile_letter("가")),
    "pronunciation-magic-dictionary-icon": template(lambda: Icon([BOOK_OPEN], [line(12, 6.5, 12, 20.5)]).badge("sparkle")),
    "romanized-mode-button": template(lambda: Icon([rect(2.5, 3.5, 19, 17, 5)], [glyph("A", 5.5, 7, 10, 6.5),
                                                                                 glyph("b", 12.8, 7, 10, 6)],
                                                   detail_width=1.9)),
    "save-icon-empty-final": template(lambda: Icon([BOOKMARK])),
    "save-icon-filled-final": template(lambda: Icon([BOOKMARK]), True),
    "search-icon": template(lambda: Icon([circle(10.5, 10.5, 6.5)], overlays=[line(15.5, 15.5, 20.5, 20.5)])),
    "series-icon-speaker-small": template(lambda: Icon([SPEAKER], overlays=[arc(12.5, 12, 4, 45, 135)]), True),
    "series-icon-stop": template(lambda: Icon([circle(12, 12, 9.5)], [], cuts=[("F", rect(8.5, 8.5, 7, 7, 1.5))]), True),
    "series-icon-you-small": template(lambda: Icon([circle(12, 8, 3.5), "M5.5 19.5C5.5 15.5 8.5 13.5 12 13.5C15.5 13.5 18.5 "
                                                    "15.5 18.5 19.5Z"]), True),
    "shapes-background": original(SHAPES_BACKGROUND, 340, 180),
    "sound-play": template(lambda: Icon([SPEAKER], overlays=[arc(12.5, 12, 4, 45, 135), arc(12.5, 12, 7.5, 40, 140)]), True),
    "sound-stop": template(lambda: Icon([rect(5.5, 5.5, 13, 13, 3)]), True),
    "sparkles-v3-icon": template(lambda: Icon([sparkle_path(10, 13.5, 7), sparkle_path(18, 6, 3.8)]), True),
    "vuriz-logo-small": original('<rect x="1" y="1" width="22" height="22" rx="6" fill="#1C49FF"/>'
                                 '<path d="M6 6.5H9L12 14L15 6.5H18L13.5 18H10.5Z" fill="#fff"/>'),
    "tutor-chat-dictionary-loading-icon": ("template", lambda: icon_art.draw("vad-ui-loading")),
    "tutor-robot-icon-green-to-purple": original(ROBOT_HEAD),
    "union-chevron-right": template(lambda: Icon([circle(12, 12, 9.5)], [poly((10.5, 7.5), (15, 12), (10.5, 16.5),
                                                                               closed=False)]), True),
    "warning-flag": template(lambda: Icon(["M5 4C8 2.5 10 5.5 13 4.5C15 3.8 17 3.5 19 4.5V14C17 13 15 13.3 13 14"
                                           "C10 15 8 12 5 13.5Z"], [line(12, 6.5, 12, 10), dot(12, 12.3)],
                                          overlays=[line(5, 4, 5, 21)]), True),
}


# Arrows and chevrons that point along the reading direction: their sets are marked for left-to-right
# reading, so they mirror in right-to-left layouts.
DIRECTIONAL = {"chevron-left-fallback", "union-chevron-right"}


def main():
    tsv, assets = sys.argv[1:]
    names = []
    for _, fields in rows(tsv):
        if len(fields) == 2 and fields[0] == "image":
            names.append(fields[1])
    missing = [n for n in names if n not in DRAWINGS]
    if missing:
        sys.exit("draw_kit_images.py: no drawing for " + ", ".join(missing))
    for name in names:
        intent, draw = DRAWINGS[name]
        folder = os.path.join(assets, name + ".imageset")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(draw())
        contents = {"images": [{"idiom": "universal", "filename": name + ".svg"}],
                    "info": {"author": "vuriz", "version": 1},
                    "properties": {"template-rendering-intent": "template" if intent == "template" else "original",
                                   "preserves-vector-representation": True}}
        if name in DIRECTIONAL:
            contents["properties"]["language-direction"] = "left-to-right"
        with open(os.path.join(folder, "Contents.json"), "w", encoding="utf-8") as f:
            json.dump(contents, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
