#!/usr/bin/env python3
"""Writes demo/out/index.html: the pictures scripts/demo rendered, with captions and a table of contents.

usage: make_index.py OUT_DIR NOW ZONE

Reads OUT_DIR/pictures.tsv (one picture a line: `widget KIND FAMILY STYLE FILE` or
`activity CAPTION PRESENTATION FILE`, tab-separated; each picture's answer from the widget host is
the file of the same name ending in .json, beside it), OUT_DIR/widgets.json (the widget host's list
of widgets), OUT_DIR/exit-voice-mode-intent.json (the intent's answer) and the notification host's
answers in OUT_DIR/notifications/. NOW is the date and time the pictures are drawn at (an internet
date-time) and ZONE the time zone the host ran in, both named on the page.
"""
import html
import json
import os
import struct
import sys

# The host draws at the phone's scale: a picture shows at a third of its pixel size, as on the device.
DEVICE_SCALE = 3

FAMILIES = {"systemSmall": "Small", "systemMedium": "Medium", "systemLarge": "Large",
            "systemExtraLarge": "Extra large", "accessoryCircular": "Lock screen, circular",
            "accessoryRectangular": "Lock screen, rectangular", "accessoryInline": "Lock screen, inline"}
STYLES = {"light": "light", "dark": "dark", "accented": "accented (tinted home screen)"}
PRESENTATIONS = {"lockScreen": "lock screen", "expanded": "Dynamic Island, expanded",
                 "compact": "Dynamic Island, compact", "minimal": "Dynamic Island, minimal"}
DELIVERIES = {
    "rebuild": "rewritten by the extension",
    "rebuildViaPushMessaging": "rewritten by the extension through the push-messaging support",
    "customerMessaging": "handed to the customer-messaging client",
    "expiry": "delivered when the time limit ran out",
    "system": "shown as received, unchanged",
}
PUSHES = {"chat-message": "A chat message with an avatar", "lesson-reminder": "A lesson reminder",
          "messaging-campaign": "A customer-messaging campaign",
          "malformed-chat": "A chat push whose payload does not decode"}


def esc(text):
    return html.escape(str(text))


def anchor(text):
    return "".join(c if c.isalnum() else "-" for c in text.lower()).strip("-")


def png_width(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">I", header[16:20])[0] if header[:8] == b"\x89PNG\r\n\x1a\n" else None


def figure(out, file, caption):
    width = png_width(os.path.join(out, file))
    size = f' width="{width // DEVICE_SCALE}"' if width else ""
    # The host's answer for the picture (entries, reload policy, links) is beside it, named alike.
    answer = os.path.splitext(file)[0] + ".json"
    link = f' (<a href="{esc(answer)}">answer</a>)' if os.path.exists(os.path.join(out, answer)) else ""
    return (f'<figure><a href="{esc(file)}"><img src="{esc(file)}"{size} alt="{esc(caption)}"></a>'
            f'<figcaption>{esc(caption)}{link}</figcaption></figure>')


def main(out, now, zone):
    widgets = {w["kind"]: w for w in json.load(open(f"{out}/widgets.json", encoding="utf-8"))["widgets"]}
    groups = {}  # (section, group) -> figures, in the order rendered
    for line in open(f"{out}/pictures.tsv", encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "widget":
            _, kind, family, style, file = fields
            name = widgets.get(kind, {}).get("displayName", kind)
            caption = f"{FAMILIES.get(family, family)}, {STYLES.get(style, style)}"
            groups.setdefault(("Widgets", f"{name} widget"), []).append(figure(out, file, caption))
        else:
            _, title, presentation, file = fields
            groups.setdefault(("Live activities", title), []).append(
                figure(out, file, PRESENTATIONS.get(presentation, presentation)))

    contents, body, section = [], [], None
    for (group_section, group), figures in groups.items():
        if group_section != section:
            section = group_section
            contents.append(f'<li><a href="#{anchor(section)}">{esc(section)}</a></li>')
            body.append(f'<h2 id="{anchor(section)}">{esc(section)}</h2>')
        body.append(f'<h3 id="{anchor(group)}">{esc(group)}</h3><div class="row">' + "".join(figures) + "</div>")

    cards = []
    for push, description in PUSHES.items():
        path = f"{out}/notifications/{push}.json"
        if not os.path.exists(path):
            continue
        answer = json.load(open(path, encoding="utf-8"))
        content, chat = answer["content"], answer.get("communication")
        avatar = chat and chat.get("avatar") and chat["avatar"].get("file")
        picture = (f'<img class="avatar" src="notifications/{esc(os.path.basename(avatar))}" alt="avatar">'
                   if avatar else '<div class="avatar app">V</div>')
        # A communication notification shows its sender where other notifications show their title.
        title = (chat.get("senderName") or content["title"]) if chat else content["title"]
        how = DELIVERIES.get(answer["deliveredBy"], answer["deliveredBy"])
        cards.append(
            f'<figure class="push">{picture}<div><div class="title">{esc(title)}</div>'
            f'<div class="subtitle">{esc(content["subtitle"])}</div><div>{esc(content["body"])}</div></div>'
            f'<figcaption>{esc(description)}: {esc(how)}'
            f'{", shown as a communication notification" if chat else ""}, after {answer["deliveredAfterSeconds"]} s '
            f'(<a href="notifications/{esc(push)}.push.json">the push</a>, '
            f'<a href="notifications/{esc(push)}.json">the host\'s answer</a>)</figcaption></figure>')
    # The delivery receipts the loopback server received for the customer-messaging pushes.
    receipts = (', and the <a href="notifications/receipts.jsonl">delivery receipts the tracking server received</a>'
                if os.path.exists(f"{out}/notifications/receipts.jsonl") else "")
    if cards:
        contents.append('<li><a href="#notifications">Notifications</a></li>')
        body.append('<h2 id="notifications">Notifications</h2><p>The sample pushes of <code>demo/pushes</code> as the '
                    'notification service extension delivered them, and the <a href="notifications/analytics-queue.json">'
                    'analytics events it queued for upload</a>' + receipts + '.</p><div class="row">' + "".join(cards) +
                    "</div>")
    contents.append('<li><a href="catalogue/index.html">The UI kit catalogue</a> (a page of its own)</li>')

    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vuriz widgets, live activities and notifications</title>
<style>body{{font-family:sans-serif;background:#eef0f3;margin:24px;max-width:1400px}}
.row{{display:flex;flex-wrap:wrap;align-items:flex-start;gap:8px}}
figure{{margin:8px}}img{{height:auto;display:block}}figcaption{{font-size:13px;color:#333;margin-top:6px;max-width:380px}}
.push{{display:flex;flex-wrap:wrap;gap:10px;background:#fff;border-radius:18px;padding:12px;width:400px}}
.push figcaption{{flex-basis:100%}}.avatar{{width:44px;height:44px;border-radius:22px;flex:none}}
.app{{background:#6c5ce7;color:#fff;font-weight:bold;text-align:center;line-height:44px}}
.title{{font-weight:600}}.subtitle{{color:#555}}</style></head>
<body><h1>Vuriz widgets, live activities and notifications</h1>
<p>What the companion components show, rendered by <code>scripts/demo</code> from the sample app group in
<code>demo/system-root</code> at a fixed date and time zone: each home-screen widget in every size it offers (light, dark
and the accented style), each live-activity presentation, and the sample pushes as the notification service extension
delivers them. Pictures show at their size on the phone; click one for the full picture, or its caption's link for the
widget host's answer (JSON), which lies beside the picture.</p>
<p>Drawn at <strong>{esc(now)}</strong>, the widget host running in the time zone <strong>{esc(zone)}</strong>.
The host's other answers: <a href="widgets.json">the list of widgets</a> and
<a href="exit-voice-mode-intent.json">the voice-mode exit intent, run once</a>.</p>
<ul>{"".join(contents)}</ul>
{"".join(body)}
</body></html>
"""
    open(f"{out}/index.html", "w", encoding="utf-8").write(page)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    main(*sys.argv[1:])
