#!/usr/bin/env bash
# Installs what is missing, builds, and plays the bundled story.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh player
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTORY_TESTS=OFF -DSTORY_BENCH=OFF >/dev/null
cmake --build build/release --target storyplayer
exec build/release/storyplayer
