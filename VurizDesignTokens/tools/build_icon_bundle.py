#!/usr/bin/env python3
"""Builds the design tokens' resource bundle: one image set per icon raw value.

Usage: build_icon_bundle.py icons.tsv artwork_dir bundle_dir

Icons drawn by hand live in artwork_dir as "<raw value>.svg"; the others are drawn by icon_art.py.
Every icon must have artwork: a name with neither stops the build. UI icons render as templates
(tinted); brand marks and illustrations keep their colours.
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_icons import ENUMS, kebab  # noqa: E402
from generator_support import rows  # noqa: E402  (on the path generate_icons sets)
import icon_art  # noqa: E402

INTENT = {"ui": "template", "brand": "original", "illustrations": "original"}


def main():
    tsv, artwork, bundle = sys.argv[1:]
    assets = os.path.join(bundle, "Assets")
    if os.path.isdir(bundle):
        shutil.rmtree(bundle)
    os.makedirs(assets)
    with open(os.path.join(assets, "Contents.json"), "w", encoding="utf-8") as f:
        json.dump({"info": {"author": "vuriz", "version": 1}}, f)
    for _, (key, name, override) in rows(tsv):
        prefix = ENUMS[key][1]
        raw = override or prefix + kebab(name)
        folder = os.path.join(assets, raw + ".imageset")
        os.makedirs(folder)
        drawn = os.path.join(artwork, raw + ".svg")
        if os.path.exists(drawn):
            shutil.copyfile(drawn, os.path.join(folder, raw + ".svg"))
        else:
            svg = icon_art.draw(raw)
            if svg is None:
                sys.exit(f"build_icon_bundle.py: no artwork for {raw}")
            with open(os.path.join(folder, raw + ".svg"), "w", encoding="utf-8") as out:
                out.write(svg)
        contents = {"images": [{"idiom": "universal", "filename": raw + ".svg"}],
                    "info": {"author": "vuriz", "version": 1},
                    "properties": {"template-rendering-intent": INTENT[key],
                                   "preserves-vector-representation": True}}
        with open(os.path.join(folder, "Contents.json"), "w", encoding="utf-8") as out:
            json.dump(contents, out)


if __name__ == "__main__":
    main()
