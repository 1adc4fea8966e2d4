#!/usr/bin/env python3
"""Builds the design tokens' resource bundle: one image set per icon raw value.

Usage: build_icon_bundle.py icons.tsv artwork_dir bundle_dir

Icons drawn for the project live in artwork_dir as "<raw value>.svg". An icon without its own
drawing gets a generated one (a rounded outline with the initials of its name), so that every name
resolves. UI icons render as templates (tinted); brand logos and illustrations keep their colours.
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_icons import ENUMS, kebab  # noqa: E402

INTENT = {"ui": "template", "brand": "original", "illustrations": "original"}


def initials(raw, prefix):
    words = [w for w in raw[len(prefix):].split("-") if w and w not in ("fill",)]
    letters = "".join(w[0] for w in words[:2]).upper()
    return letters or "?"


def generated_svg(raw, prefix, filled):
    text = initials(raw, prefix)
    size = 11 if len(text) == 1 else 9
    label = (f'<text x="12" y="{12 + size * 0.36:.1f}" font-family="Inter" font-weight="700" font-size="{size}" '
             f'text-anchor="middle" fill="#000">{text}</text>')
    if filled:
        # The letters are cut out of the filled shape, so they stay visible when the icon is tinted.
        body = ('<mask id="cut"><rect width="24" height="24" fill="#fff"/>' + label.replace('fill="#000"', 'fill="#000"') +
                '</mask><rect x="2.5" y="2.5" width="19" height="19" rx="5" fill="#000" mask="url(#cut)"/>')
    else:
        body = '<rect x="3" y="3" width="18" height="18" rx="5" fill="none" stroke="#000" stroke-width="2"/>' + label
    return '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">' + body + "</svg>\n"


def main():
    tsv, artwork, bundle = sys.argv[1:]
    assets = os.path.join(bundle, "Assets")
    if os.path.isdir(bundle):
        shutil.rmtree(bundle)
    os.makedirs(assets)
    with open(os.path.join(assets, "Contents.json"), "w", encoding="utf-8") as f:
        json.dump({"info": {"author": "vuriz", "version": 1}}, f)
    with open(tsv, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, name, override = line.split("\t")
            prefix = ENUMS[key][1]
            raw = override or prefix + kebab(name)
            folder = os.path.join(assets, raw + ".imageset")
            os.makedirs(folder)
            drawn = os.path.join(artwork, raw + ".svg")
            if os.path.exists(drawn):
                shutil.copyfile(drawn, os.path.join(folder, raw + ".svg"))
            else:
                with open(os.path.join(folder, raw + ".svg"), "w", encoding="utf-8") as out:
                    out.write(generated_svg(raw, prefix, raw.endswith("-fill") or key != "ui"))
            contents = {"images": [{"idiom": "universal", "filename": raw + ".svg"}],
                        "info": {"author": "vuriz", "version": 1},
                        "properties": {"template-rendering-intent": INTENT[key],
                                       "preserves-vector-representation": True}}
            with open(os.path.join(folder, "Contents.json"), "w", encoding="utf-8") as out:
                json.dump(contents, out)


if __name__ == "__main__":
    main()
