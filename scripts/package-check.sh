#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: Depends names what the programs link
# (and what they load without linking), the manual pages are gzipped, the copyright and changelog
# are there, the programs are stripped, and lintian finds no error.
#   scripts/package-check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The package is made in a folder of its own, so that a check never races another over the build's.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > cpack.log 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/kplconfig_*.deb)
fail() { echo "package check: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for linked in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 libqt6serialport6 \
              libsodium23 libmosquitto1 libc6 libstdc++6; do
  [[ $depends == *"$linked "* || $depends == *"$linked,"* || $depends == *"$linked" ]] || fail "Depends lacks $linked"
done
for loaded in qt6-qpa-plugins fonts-wqy-microhei qt6-translations-l10n; do
  [[ $depends == *"$loaded"* ]] || fail "Depends lacks $loaded"
done
for unused in libqt6charts6 libqt6openglwidgets6; do
  [[ $depends != *"$unused"* ]] || fail "Depends names $unused, which neither program links"
done

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
for page in kpl.1.gz kplconfig.1.gz; do
  gzip -t "$tree/usr/share/man/man1/$page" || fail "man page $page is not gzipped"
done
[ -s "$tree/usr/share/doc/kplconfig/copyright" ] || fail "no copyright file"
gzip -t "$tree/usr/share/doc/kplconfig/changelog.gz" || fail "no changelog"
for program in kpl kplconfig; do
  file "$tree/usr/bin/$program" | grep -q ", stripped" || fail "$program is not stripped"
done

if command -v lintian > /dev/null; then
  lintian --display-level ">=warning" "$deb" 2>/dev/null | tee "$work/lintian.txt"
  ! grep -q "^E:" "$work/lintian.txt" || fail "lintian finds errors"
else
  fail "lintian is missing: the install step brings it"
fi
echo "package check: $(basename "$deb") passes"
