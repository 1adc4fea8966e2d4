#!/usr/bin/env bash
# Builds and runs the downsampling benchmark beside vipsthumbnail (installed with apt when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x /usr/bin/vipsthumbnail ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends libvips-tools >/dev/null
fi
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target ImageDownsampleBench
build/release/bench/ImageDownsampleBench "$@"
