#!/bin/sh
# Compares the event-stream parser with npm eventsource-parser on one recorded 50 MB stream.
# Usage: bench/event_stream_bench.sh   (after `cmake --build --preset release --target EventStreamParserBench`)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build/release}
file=${TMPDIR:-/tmp}/vuriz-event-stream.txt
python3 "$here/event_stream_generate.py" "$file" 50
[ -d "$here/eventsource-parser/node_modules" ] || (cd "$here/eventsource-parser" && npm install --no-audit --no-fund >/dev/null)
ours=$(VURIZ_EVENT_STREAM_FILE="$file" "$build/bench/EventStreamParserBench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_ParseRecordedStream/ { printf "%.1f", $6 / 1e6 }')
theirs=$(node "$here/eventsource-parser/bench.mjs" "$file" | awk '{ print $2 }')
echo "ours MB/s $ours  eventsource-parser MB/s $theirs  ratio $(awk "BEGIN { printf \"%.1f\", $ours / $theirs }")"
