#!/usr/bin/env bash
# Installs every Debian package that Tollin's build, tests, benchmarks and program use.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git ccache lld
  # Qt 6 and coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev qcoro-qt6-dev
  # Finder tags are binary property lists
  libplist-dev
  # SHA-256 with the processor's SHA instructions (duplicate finder)
  libssl-dev
  # name sort keys straight from ICU's collator (the one Qt's collation uses)
  libicu-dev
  # preview engines: photo metadata, media details, PDF pages, font faces, image formats
  libexiv2-dev libavformat-dev libavcodec-dev libswscale-dev qt6-pdf-dev libfreetype-dev libfontconfig-dev qt6-image-formats-plugins webp
  # audio and video playback in the Quick Look preview (Qt Multimedia and its media back end)
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # HEIC and AVIF photos
  libheif-dev
  # text recognition (and its command line, the benchmark's reference), joining PDFs, subject cut-outs
  libtesseract-dev tesseract-ocr-eng tesseract-ocr libqpdf-dev qpdf libopencv-imgproc-dev
  # note pages: Markdown, the web view, math
  libcmark-gfm-dev libcmark-gfm-extensions-dev qt6-webengine-dev libjs-katex fonts-katex
  # the terminal: the screen model of the terminal view
  libvterm-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # tools the program and its tests run
  zip libarchive-tools ripgrep grep diffutils findutils
  # opening files with their default application
  xdg-utils
  # mounted volumes and their changes (GIO's volume monitor)
  libglib2.0-dev
  # network shares (smb, sftp, ftp, WebDAV) through GIO, and their folders for the panes
  gvfs-backends gvfs-fuse
  # the sftp server on the loopback address that the network mount test connects to
  openssh-server openssh-client
  # display and session bus for GUI tests; gdbus calls the program over D-Bus in its tests
  xvfb xauth dbus dbus-x11 libglib2.0-bin libxkbcommon-x11-0 fonts-dejavu-core
  # real key presses and clicks from the X server for the tests on the xcb platform
  xdotool
  # a window manager on Xvfb, for the test that the Quick Look panel stays above its window
  openbox
  # the stand-in share that stops answering (libfuse 3 through ctypes), for the test that the window never waits on one
  libfuse3-3 fuse3 binutils
  # reference tools for the benchmarks
  fd-find gdu fzf cmark-gfm jdupes rmlint highlight python3
  # small videos, HEIC / AVIF pictures and a variable font for the preview tests
  ffmpeg libheif-examples fonts-inter-variable
  # the control pictures ␤ ␍ ␉ that stand for line breaks and tabs in names (no DejaVu font has them)
  fonts-symbola
)

# The diagram script of note pages: Mermaid from npm, pinned, in a folder the build reads.
mermaid_version=11.4.1
mermaid_prefix=/usr/local/share/tollin/npm

install_mermaid() {
  if [ -f "$mermaid_prefix/node_modules/mermaid/package.json" ] &&
     grep -q "\"version\": \"$mermaid_version\"" "$mermaid_prefix/node_modules/mermaid/package.json"; then
    return 0
  fi
  local sudo_cmd=
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=sudo
  fi
  if ! command -v npm >/dev/null 2>&1; then
    $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  fi
  $sudo_cmd mkdir -p "$mermaid_prefix"
  # Without the registry, diagrams stay as their source text.
  $sudo_cmd npm install --no-audit --no-fund --prefix "$mermaid_prefix" "mermaid@$mermaid_version" >/dev/null ||
    echo "npm could not install mermaid: note diagrams will show as source text" >&2
}
trap install_mermaid EXIT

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
