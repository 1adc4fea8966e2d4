#!/usr/bin/env bash
# Runs the notification extension of an existing release build on each sample push of demo/pushes,
# sampling its memory every 5 ms: the peak private dirty memory (what the extension itself writes:
# heap, stacks, relocated data; the figure a memory limit on extensions is about) and the peak
# resident set (which also counts the clean pages of shared libraries every process shares).
# The chat push's avatar address is not served here, so its download fails at once. The extension's
# system root is a temporary folder, removed at the end.
# Usage: bench/notification_footprint.sh BUILD_DIR
#   (BUILD_DIR built with `cmake --build --preset release --target VurizNotificationExtensionProgram`)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
program=$1/Vuriz.app/PlugIns/VurizNotificationExtension.appex/VurizNotificationExtension
[ -x "$program" ] || { echo "$0: no $program; build the target VurizNotificationExtensionProgram first" >&2; exit 2; }
# A program or library just built still has its pages dirty in the page cache until they are written
# back, and those pages count as the process's private dirty memory: write them back first.
sync "$program" "$1"/Vuriz.app/Frameworks/*.so.* 2>/dev/null || true
root=$(mktemp -d "${TMPDIR:-/tmp}/vuriz-footprint.XXXXXX")
trap 'rm -rf "$root"' EXIT
export VURIZ_SYSTEM_ROOT=$root
printf '%-22s %20s %14s\n' push "peak private dirty" "peak RSS"
for push in "$here"/../demo/pushes/*.json; do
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
  echo "$(basename "$push" .json) peak private dirty: ours $dirty kB" >> "$root/figures"
  echo "$(basename "$push" .json) peak resident: ours $rss kB" >> "$root/figures"
done
cat "$root/figures"
