#!/usr/bin/env bash
# Times the catalogue program of an existing release build: its whole render-all at a scale, each
# page's own render (light, as one program run, start-up included) to find the slowest, and the list
# page at 1×, 2× and 3× against its pixel count. Each figure is the median CPU time (user + system) of
# RUNS runs. Given a second build folder (an earlier build, say), runs the same with it, each of its
# runs paired with one of ours, prints ratios, and compares the pictures both render-alls made pixel by
# pixel (the largest difference of a channel, in levels). Writes only a temporary folder, which it
# removes.
# Usage: bench/catalogue_render.sh BUILD_DIR [EARLIER_BUILD_DIR] [SCALE] [RUNS]   (SCALE 1.5, RUNS 3)
#   (each BUILD_DIR built with `cmake --build --preset release --target VurizDebugCatalogueProgram`)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [EARLIER_BUILD_DIR] [SCALE] [RUNS]" >&2; exit 2; }
program() { echo "$1/Vuriz.app/PlugIns/VurizDebugCatalogue.appex/VurizDebugCatalogue"; }
ours=$(program "$1")
peer=""
[ $# -ge 2 ] && [ -n "$2" ] && peer=$(program "$2")
scale=${3:-1.5}
runs=${4:-3}
for p in "$ours" $peer; do
  [ -x "$p" ] || { echo "$0: no $p; build the target VurizDebugCatalogueProgram first" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vuriz-catalogue-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LANG=en_US.UTF-8 LANGUAGE=en

# The pixel comparer: two folders of PNG pictures read with cairo, the largest difference of any
# channel of any pixel (premultiplied, as cairo reads them) over the pictures both hold. A third folder,
# a second run of the second build, tells which pictures change from one run to the next (an animation
# caught at another moment): those are left out and counted.
if [ -n "$peer" ]; then
  cat >"$work/compare.c" <<'EOF'
#include <cairo.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The largest difference of a channel between two pictures; -1 when one is unreadable or they differ
// in size or format.
static int largestDifference(const char* a, const char* b) {
    cairo_surface_t* sa = cairo_image_surface_create_from_png(a);
    cairo_surface_t* sb = cairo_image_surface_create_from_png(b);
    const int w = cairo_image_surface_get_width(sa), h = cairo_image_surface_get_height(sa);
    int worst = -1;
    if (!cairo_surface_status(sa) && !cairo_surface_status(sb) && w == cairo_image_surface_get_width(sb) &&
        h == cairo_image_surface_get_height(sb) &&
        cairo_image_surface_get_format(sa) == cairo_image_surface_get_format(sb)) {
        worst = 0;
        const int bytes = cairo_image_surface_get_format(sa) == CAIRO_FORMAT_A8 ? w : 4 * w;
        for (int y = 0; y < h; ++y) {
            const unsigned char* ra = cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa);
            const unsigned char* rb = cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb);
            for (int x = 0; x < bytes; ++x) {
                const int d = abs(ra[x] - rb[x]);
                if (d > worst) worst = d;
            }
        }
    }
    cairo_surface_destroy(sa);
    cairo_surface_destroy(sb);
    return worst;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir) return 2;
    int pictures = 0, differing = 0, largest = 0, unreadable = 0, moving = 0;
    for (struct dirent* entry; (entry = readdir(dir));) {
        const size_t n = strlen(entry->d_name);
        if (n < 4 || strcmp(entry->d_name + n - 4, ".png") != 0) continue;
        char a[4096], b[4096], c[4096];
        snprintf(a, sizeof a, "%s/%s", argv[1], entry->d_name);
        snprintf(b, sizeof b, "%s/%s", argv[2], entry->d_name);
        snprintf(c, sizeof c, "%s/%s", argv[3], entry->d_name);
        if (largestDifference(b, c) != 0) {
            ++moving;
            continue;
        }
        ++pictures;
        const int worst = largestDifference(a, b);
        if (worst < 0) {
            ++unreadable;
            fprintf(stderr, "%s: unreadable or of another size or format\n", entry->d_name);
        } else {
            if (worst > 0) ++differing;
            if (worst > largest) largest = worst;
            if (worst > 1) fprintf(stderr, "%s: differs by up to %d levels\n", entry->d_name, worst);
        }
    }
    closedir(dir);
    printf("%d %d %d %d %d\n", pictures, differing, largest, unreadable, moving);
    return 0;
}
EOF
  # shellcheck disable=SC2046
  cc -O2 -o "$work/compare" "$work/compare.c" $(pkg-config --cflags --libs cairo)
fi

# Median CPU seconds (user + system of the program run) of each command given as one shell word list
# per line on standard input, the commands' runs interleaved. Prints one median per command.
cat >"$work/medians.py" <<'EOF'
import os, resource, shlex, statistics, subprocess, sys
runs = int(sys.argv[1])
commands = [shlex.split(line) for line in sys.stdin.read().splitlines() if line.strip()]
times = [[] for _ in commands]
for _ in range(runs):
    for i, command in enumerate(commands):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times[i].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
print(" ".join("%.3f" % statistics.median(t) for t in times))
EOF
medians() { python3 "$work/medians.py" "$runs"; }

figure() {  # figure name, ours, peer (may be empty), unit
  if [ -n "$3" ]; then
    echo "$1: ours $2 $4, earlier build $3 $4, ratio $(awk "BEGIN { printf \"%.2f\", $2 / $3 }")"
  else
    echo "$1: ours $2 $4"
  fi
}

q() { printf '%q ' "$@"; }

# render-all, each run into a fresh folder; the last run's pictures are kept for the comparison.
allCommand() { q sh -c 'rm -rf "$2" && exec "$1" render-all "$2" --scale "$3"' _ "$1" "$2" "$scale"; }
{
  allCommand "$ours" "$work/ours"; echo
  [ -n "$peer" ] && { allCommand "$peer" "$work/peer"; echo; }
} >"$work/all.txt"
read -r oursAll peerAll < <(medians <"$work/all.txt")
figure "render-all at ${scale}x (CPU)" "$oursAll" "${peerAll:-}" s

# Every page once to find our three slowest, then those timed RUNS times each.
pageCommand() { q "$1" render "$2" --scale "$3" --out "$work/page.png"; }
"$ours" list | python3 -c 'import json, sys; print("\n".join(p["key"] for p in json.load(sys.stdin)))' >"$work/keys.txt"
while read -r key; do pageCommand "$ours" "$key" "$scale"; echo; done <"$work/keys.txt" >"$work/pages.txt"
read -r -a once < <(runs=1 medians <"$work/pages.txt")
mapfile -t keys <"$work/keys.txt"
mapfile -t candidates < <(for i in "${!keys[@]}"; do echo "${once[$i]} ${keys[$i]}"; done | sort -rn | head -3 | cut -d' ' -f2-)
slowest="" slowestOurs=0 slowestPeer=""
for key in "${candidates[@]}"; do
  {
    pageCommand "$ours" "$key" "$scale"; echo
    [ -n "$peer" ] && { pageCommand "$peer" "$key" "$scale"; echo; }
  } >"$work/page.txt"
  read -r o p < <(medians <"$work/page.txt")
  if awk "BEGIN { exit !($o > $slowestOurs) }"; then slowest=$key slowestOurs=$o slowestPeer=${p:-}; fi
done
figure "slowest page at ${scale}x (${slowest}, CPU, start-up included)" "$slowestOurs" "$slowestPeer" s

list="Design System_Design System - List"
declare -A listOurs
for s in 1 2 3; do
  {
    pageCommand "$ours" "$list" "$s"; echo
    [ -n "$peer" ] && { pageCommand "$peer" "$list" "$s"; echo; }
  } >"$work/list.txt"
  read -r o p < <(medians <"$work/list.txt")
  listOurs[$s]=$o
  figure "list page at ${s}x (CPU)" "$o" "${p:-}" s
done
echo "list page from 1x to 3x: ours $(awk "BEGIN { printf \"%.2f\", ${listOurs[3]} / ${listOurs[1]} }") times, pixel count 9 times, ratio $(awk "BEGIN { printf \"%.2f\", ${listOurs[3]} / ${listOurs[1]} / 9 }")"

if [ -n "$peer" ]; then
  "$peer" render-all "$work/peer-again" --scale "$scale" >/dev/null 2>&1
  read -r pictures differing largest unreadable moving < <("$work/compare" "$work/ours" "$work/peer" "$work/peer-again")
  echo "pictures that change from run to run, left out: $moving"
  echo "pictures differing from the earlier build's: ours $differing of $pictures (unreadable or resized $unreadable)"
  echo "largest channel difference from the earlier build's pictures: ours $largest levels"
fi
uptime
