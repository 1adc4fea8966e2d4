#!/usr/bin/env python3
"""Writes a text/event-stream of typical server events (JSON deltas, ids, keep-alive comments,
a few multi-line data events) of about the given size in megabytes to the given file."""
import sys

path, megabytes = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 50
limit = int(megabytes * 1_000_000)
words = ["the", "lesson", "streak", "practice", "speaking", "review", "well done", "caf\u00e9", "\u2713", "next"]
with open(path, "w", encoding="utf-8", newline="") as out:
    written, n = 0, 0
    while written < limit:
        text = " ".join(words[(n + k) % len(words)] for k in range(3 + n % 9))
        if n % 50 == 0:
            chunk = ": keep-alive\n\n"
        elif n % 17 == 0:
            chunk = f"event: summary\nid: {n}\ndata: {{\"index\":{n},\ndata: \"text\":\"{text}\"}}\n\n"
        else:
            chunk = f"event: delta\nid: {n}\ndata: {{\"index\":{n},\"text\":\"{text}\",\"done\":false}}\n\n"
        out.write(chunk)
        written += len(chunk.encode("utf-8"))
        n += 1
