#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given groups:
#   player  building and playing the story (./run.sh)
#   tests   building and running the tests and benchmarks (./test.sh, with player)
#   scripts/setup.sh player [tests]
set -euo pipefail

PLAYER=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  libfluidsynth-dev timgm6mb-soundfont fonts-ipafont-gothic
)
TESTS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils xclip clang libclang-rt-dev
)

install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this command again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

[ $# -gt 0 ] || set -- player
wanted=()
for group in "$@"; do
  case $group in
    player) wanted+=("${PLAYER[@]}") ;;
    tests) wanted+=("${TESTS[@]}") ;;
    *) echo "usage: $0 player [tests]" >&2; exit 2 ;;
  esac
done
install_missing "${wanted[@]}"
