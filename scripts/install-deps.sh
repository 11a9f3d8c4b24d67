#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the suite needs.
# Idempotent and non-interactive; the only install step of the project.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libqt6opengl6-dev libgl-dev libvulkan-dev
  libsqlite3-dev sqlite3 libzip-dev libcurl4-openssl-dev libxlsxwriter-dev
  mdbtools-dev libssl-dev libjpeg-dev zlib1g-dev libxss-dev libxcb1-dev libx11-dev
  libical-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-cjk fonts-noto-color-emoji dbus dbus-x11 xvfb xauth
  # what the main window starts: finished exports in their program, the calculator
  xdg-utils galculator
  python3-docx python3-openpyxl python3-vobject
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
