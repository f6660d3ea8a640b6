#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Kestrova need,
# only when one of them is missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-positioning-dev libqt6positioning6-plugins
  qt6-sensors-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev libqt6svg6
  qt6-qpa-plugins libicu-dev libplist-dev libplist++-dev librlottie-dev libcpp-httplib-dev libssl-dev
  fonts-noto-core fonts-symbola libgtest-dev libgmock-dev googletest libbenchmark-dev libgl-dev
  xvfb xauth dbus ccache
  clang libclang-rt-dev
  desktop-file-utils appstream lintian dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
