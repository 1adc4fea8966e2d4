#!/bin/sh
# Compares the event-stream parser (UTF-8 decoding included) with npm eventsource-parser 4.x (fed
# through a streaming TextDecoder, as a browser-side user runs it) on one recorded-style 50 MB stream
# in 16 KiB feeds, and prints the figure line. The two take turns, five rounds, so both are timed
# through the same spells of a shared machine's speed: ours is its best round, the npm parser the best
# of its rounds' best-of-5 runs. The npm parser runs on the node its package.json installs beside it
# (eventsource-parser 4.x declares node 22.12 or later; the system's node may be older).
# Usage: bench/event_stream_bench.sh   (after `cmake --build --preset release --target EventStreamParserBench`)
# The npm package is installed outside the repository, in $ESBENCH_DIR (default /tmp/esbench).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build/release}
peer=${ESBENCH_DIR:-/tmp/esbench}
file=${TMPDIR:-/tmp}/vuriz-event-stream.txt
python3 "$here/event_stream_generate.py" "$file" 50
mkdir -p "$peer"
# A package.json that names another version than the installed one installs afresh.
if ! cmp -s "$here/eventsource-parser/package.json" "$peer/package.json" ||
  [ ! -d "$peer/node_modules/eventsource-parser" ]; then
  cp "$here/eventsource-parser/package.json" "$peer/"
  (cd "$peer" && rm -rf node_modules package-lock.json && npm install --no-audit --no-fund >/dev/null)
fi
cp "$here/eventsource-parser/bench.mjs" "$peer/"
node="$peer/node_modules/.bin/node"
node_version=$("$node" --version)
parser_version=$("$node" -p 'require("'"$peer"'/node_modules/eventsource-parser/package.json").version')
ours=0
theirs=0
for round in 1 2 3 4 5; do
  o=$(VURIZ_EVENT_STREAM_FILE="$file" "$build/bench/EventStreamParserBench" --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"?BM_ParseRecordedStream/ && !/_(mean|median|stddev|cv)/ { printf "%.1f", $6 / 1e6 }')
  t=$("$node" "$peer/bench.mjs" "$file" | awk '{ print $2 }')
  ours=$(awk "BEGIN { print ($o > $ours) ? $o : $ours }")
  theirs=$(awk "BEGIN { print ($t > $theirs) ? $t : $theirs }")
done
echo "event-stream parsing: ours $ours MB/s, eventsource-parser $parser_version on node $node_version $theirs MB/s, ratio $(awk "BEGIN { printf \"%.2f\", $ours / $theirs }")"
