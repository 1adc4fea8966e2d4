#!/usr/bin/env bash
# Runs the downsampling benchmark (the image cache beside libvips' thumbnail call, in one process) of
# an existing release build. It writes only a temporary folder, which it removes.
# Usage: bench/image_downsample.sh BUILD_DIR [PAIRS]
#   (BUILD_DIR built with `cmake --build --preset release --target ImageDownsampleBench`)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [PAIRS]" >&2; exit 2; }
bench=$1/bench/ImageDownsampleBench
[ -x "$bench" ] || { echo "$0: no $bench; build the target ImageDownsampleBench first" >&2; exit 2; }
shift
"$bench" "$@"
