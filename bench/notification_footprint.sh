#!/usr/bin/env bash
# Builds the notification extension (release) and runs it on each sample push of demo/pushes,
# sampling its memory every 5 ms: the peak private dirty memory (what the extension itself writes:
# heap, stacks, relocated data; the figure a memory limit on extensions is about) and the peak
# resident set (which also counts the clean pages of shared libraries every process shares).
# The chat push's avatar address is not served here, so its download fails at once.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target VurizNotificationExtensionProgram >/dev/null
program=build/release/Vuriz.app/PlugIns/VurizNotificationExtension.appex/VurizNotificationExtension
printf '%-22s %20s %14s\n' push "peak private dirty" "peak RSS"
for push in demo/pushes/*.json; do
  "$program" --time-limit 3 "$push" >/dev/null 2>&1 &
  pid=$!
  dirty=0 rss=0
  while kill -0 "$pid" 2>/dev/null; do
    read -r d r < <(awk '/^Private_Dirty/{d=$2} /^Rss/{r=$2} END{print d+0, r+0}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo "0 0")
    (( d > dirty )) && dirty=$d
    (( r > rss )) && rss=$r
    sleep 0.005
  done
  wait "$pid" || true
  printf '%-22s %17d kB %11d kB\n' "$(basename "$push" .json)" "$dirty" "$rss"
done
