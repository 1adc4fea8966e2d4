#!/usr/bin/env bash
# Runs the property-list reading benchmark (our readers beside libplist's, and what reading dense
# lists costs in memory) of an existing release build. Given an earlier commit, it also builds the
# same benchmark against that commit's readers, from `git archive` into a temporary folder (removed
# at the end), and runs both, so that the two releases' readers are timed on the same lists.
# Usage: bench/property_list_reader.sh BUILD_DIR [COMMIT [PAIRS]]
#   (BUILD_DIR built with `cmake --build --preset release --target PropertyListReaderBench`)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [COMMIT [PAIRS]]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bench=$1/bench/PropertyListReaderBench
[ -x "$bench" ] || { echo "$0: no $bench; build the target PropertyListReaderBench first" >&2; exit 2; }
commit=${2:-}
pairs=${3:-9}
if [ -z "$commit" ]; then
  exec "$bench" "$pairs"
fi
tree=$(mktemp -d "${TMPDIR:-/tmp}/vuriz-plist-bench.XXXXXX")
trap 'rm -rf "$tree"' EXIT
git -C "$here/.." archive "$commit" | tar -x -C "$tree"
# This benchmark's source in place of the commit's own, if it has one, so both builds time the same
# work; a commit that already declares the target keeps its declaration.
cp "$here/PropertyListReaderBench.cpp" "$tree/bench/"
cat >> "$tree/bench/CMakeLists.txt" <<'CMAKE'
if(NOT TARGET PropertyListReaderBench)
  vuriz_benchmark(PropertyListReaderBench PropertyListReaderBench.cpp Foundation)
  vuriz_pkg_target(libplist-2.0 _bench_plist)
  target_link_libraries(PropertyListReaderBench PRIVATE ${_bench_plist})
endif()
CMAKE
if ! (cd "$tree" && cmake --preset release && cmake --build --preset release --target PropertyListReaderBench) \
  >"$tree/build.log" 2>&1; then
  tail -n 40 "$tree/build.log" >&2
  echo "$0: the benchmark did not build against $commit (its build's end is above)" >&2
  exit 1
fi
echo "== this build"
"$bench" "$pairs"
echo "== $commit"
"$tree/build/release/bench/PropertyListReaderBench" "$pairs"
