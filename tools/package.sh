#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it: the desktop entry and the
# AppStream metainfo pass their validators, the package holds the binary, the launcher,
# the desktop entry, the icons and the metainfo, and lintian finds no error.
#   bash tools/package.sh [build folder]      check the package of that build (default build-pkg,
#                                             made here as a Release build)
#   bash tools/package.sh --install           build the package and install it with apt
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
build=build-pkg
for arg in "$@"; do
  case $arg in
    --install) install=1 ;;
    *) build=$arg ;;
  esac
done
bash tools/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target Kestrova kestrova-sample-services kestrova-icons-png kestrova-changelog

desktop-file-validate data/com.kestrova.weather.desktop
appstreamcli validate --no-net --pedantic data/com.kestrova.weather.metainfo.xml

out=$build/package
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls "$out"/kestrova_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/kestrova ./usr/libexec/kestrova/Kestrova ./usr/libexec/kestrova/kestrova-sample-services \
            ./usr/libexec/kestrova/launch ./usr/share/applications/com.kestrova.weather.desktop \
            ./usr/share/metainfo/com.kestrova.weather.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/com.kestrova.weather.svg \
            ./usr/share/icons/hicolor/48x48/apps/com.kestrova.weather.png \
            ./usr/share/icons/hicolor/128x128/apps/com.kestrova.weather.png \
            ./usr/share/icons/hicolor/256x256/apps/com.kestrova.weather.png \
            ./usr/share/doc/kestrova/copyright; do
  grep -q " $path\$" <<<"$contents" || { echo "package: $path is missing" >&2; exit 1; }
done
# The dependencies come from dpkg-shlibdeps: the Qt libraries the binary links must be there.
dpkg-deb --field "$deb" Depends | grep -q "libqt6widgets6" || { echo "package: no shlibdeps dependencies" >&2; exit 1; }
if command -v lintian >/dev/null; then
  # Errors fail the check; warnings are printed for whoever looks.
  lintian --fail-on error --suppress-tags no-manual-page "$deb"
fi
echo "Package checks passed"
if [ "$install" = 1 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y "$PWD/$deb"
fi
