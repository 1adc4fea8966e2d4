#!/bin/bash
# A costly SVG document drawn through the kit by a program (SvgToPng, as the SVG image processor
# draws it: renderVector, the document's CPU time bounded in a renderer process) while the machine
# is busy, each case three times: alone on one core, beside a busy loop on that core, two at once on
# one core, four at once on two cores. A document is bounded by its work, so each case draws what
# the first draws. Prints each case's documents drawn, and each run's wall and CPU time (the
# renderer's with it); rsvg-convert (librsvg in its own process, unbounded) runs the same cases.
# Usage: bench/vector_renderer_load.sh BUILD_FOLDER DOCUMENT.svg   (e.g. build/release)
set -u
build=${1:?usage: $0 BUILD_FOLDER DOCUMENT.svg}
document=${2:?usage: $0 BUILD_FOLDER DOCUMENT.svg}
program="$build/bench/SvgToPng"
[ -x "$program" ] || { echo "$0: no $program (cmake --build --preset release --target SvgToPng)" >&2; exit 1; }
command -v taskset > /dev/null || { echo "$0: taskset (util-linux) is needed" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/vector-renderer-load.XXXXXX")
trap 'kill $(jobs -p) 2> /dev/null; rm -rf "$out"' EXIT

# run CORES NAME: one drawing on the cores, its outcome and times in $out/NAME.
run() {
    local drawing=("$program" "$document" "$out/$2.png")
    [ "$drawer" = rsvg-convert ] && drawing=(rsvg-convert "$document" -o "$out/$2.png")
    /usr/bin/time -f '%e %U %S' -o "$out/$2.time" taskset -c "$1" "${drawing[@]}" > /dev/null 2>&1
    echo $? > "$out/$2.status"
}

# case NAME CORES AT_ONCE [BUSY]: three rounds of AT_ONCE drawings at once on CORES (with a busy
# loop on the first core).
case_() {
    local name=$1 cores=$2 atOnce=$3 busy=${4:-}
    local busyLoop=
    if [ -n "$busy" ]; then
        taskset -c "${cores%%,*}" sh -c 'while :; do :; done' &
        busyLoop=$!
    fi
    local drawn=0 runs=0 times=
    for round in 1 2 3; do
        for i in $(seq "$atOnce"); do run "$cores" "$name-$round-$i" & done
        wait $(jobs -p | grep -vx "${busyLoop:-none}")
        for i in $(seq "$atOnce"); do
            runs=$((runs + 1))
            [ "$(cat "$out/$name-$round-$i.status")" = 0 ] && drawn=$((drawn + 1))
            read -r wall user system < <(tail -n 1 "$out/$name-$round-$i.time")
            times="$times $(awk -v w="$wall" -v u="$user" -v s="$system" 'BEGIN { printf "%.2f/%.2f", w, u + s }')"
        done
    done
    [ -n "$busyLoop" ] && kill "$busyLoop" && wait "$busyLoop" 2> /dev/null
    printf '  %-40s drawn %2d / %-2d  wall/CPU s:%s\n' "$1" "$drawn" "$runs" "$times"
}

for drawer in kit rsvg-convert; do
    if [ "$drawer" = rsvg-convert ]; then
        command -v rsvg-convert > /dev/null || continue
        echo "rsvg-convert (librsvg2-bin), $(basename "$document"):"
    else
        echo "the kit (SvgToPng), $(basename "$document"):"
    fi
    case_ "alone on one core" 0 1
    case_ "beside a busy loop on the same core" 0 1 busy
    case_ "two at once on one core" 0 2
    case_ "four at once on two cores" 0,1 4
done
