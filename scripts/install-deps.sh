#!/usr/bin/env bash
# Installs every Debian package that Tollin's build, tests, benchmarks and program use.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # Qt 6 and coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qcoro-qt6-dev
  # Finder tags are binary property lists
  libplist-dev
  # preview engines: photo metadata, media details, PDF pages, font faces, image formats
  libexiv2-dev libavformat-dev qt6-pdf-dev libfreetype-dev qt6-image-formats-plugins
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # tools the program and its tests run
  zip libarchive-tools ripgrep grep diffutils findutils
  # display and session bus for GUI tests
  xvfb xauth dbus dbus-x11 libxkbcommon-x11-0 fonts-dejavu-core
  # reference tools for the benchmarks
  fd-find gdu fzf highlight python3
  # small videos and a variable font for the preview tests
  ffmpeg fonts-inter-variable
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
