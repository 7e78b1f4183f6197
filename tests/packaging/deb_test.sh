#!/usr/bin/env bash
# Makes the Debian package from the install rules with CPack (from this build tree) and
# checks what it holds and what it declares it needs.
#   deb_test.sh BUILD-DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/quiln-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/quiln_*.deb)
listing=$(dpkg-deb --contents "$deb")
contents=$(awk '{ print $6 }' <<<"$listing")
for path in \
    ./usr/lib/quiln/libQuiln.so.1.0.0 ./usr/lib/quiln/libQuiln.so.1 \
    ./usr/lib/quiln/libOrthon.so.1.0.0 ./usr/lib/quiln/libOrthon.so.1 \
    ./usr/lib/quiln/ViZavizivu.riv ./usr/lib/quiln/QlRussia.idx ./usr/lib/quiln/fonts.conf ./usr/lib/quiln/quiln-word-reader \
    ./usr/lib/quiln/libQuilnMedia.so ./usr/lib/quiln/libQuilnPrint.so ./usr/lib/quiln/libQuilnMetafile.so \
    ./usr/bin/quiln-host ./usr/include/quiln.h ./usr/include/orthon.h \
    ./usr/lib/pkgconfig/quiln.pc ./usr/lib/pkgconfig/orthon.pc ./usr/lib/cmake/Quiln/QuilnConfig.cmake \
    ./usr/share/applications/quiln.desktop ./usr/share/icons/hicolor/scalable/apps/quiln.svg \
    ./usr/share/mime/packages/quiln.xml ./usr/share/man/man1/quiln-host.1.gz \
    ./usr/share/doc/quiln/copyright ./usr/share/doc/quiln/changelog.Debian.gz; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# The libraries' SONAME links point at the versioned files.
grep -qF './usr/lib/quiln/libQuiln.so.1 -> libQuiln.so.1.0.0' <<<"$listing" ||
  fail "libQuiln.so.1 does not point at libQuiln.so.1.0.0"
# The run-time libraries the libraries link against are declared.
depends=$(dpkg-deb --field "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libcairo2 libfontconfig1 libfreetype6 libpng16-16 libjpeg62-turbo libuuid1; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
# The binaries are stripped: no debug sections, and no symbols beyond the dynamic ones.
root=$work/root
dpkg-deb -x "$deb" "$root"
for binary in "$root"/usr/lib/quiln/libQuiln.so.1.0.0 "$root"/usr/lib/quiln/libOrthon.so.1.0.0 \
              "$root"/usr/lib/quiln/libQuiln*[a-z].so "$root"/usr/bin/quiln-host; do
  sections=$(readelf -S "$binary") || fail "${binary#"$root"/} cannot be read"
  if grep -qE '\.debug_|\.symtab' <<<"$sections"; then
    fail "${binary#"$root"/} is not stripped"
  fi
done
[[ -n $(dpkg-deb --field "$deb" Description | sed -n '2p') ]] || fail "the package has no long description"
[[ $(dpkg-deb --field "$deb" Maintainer) != *localhost* ]] || fail "the maintainer's address is on localhost"
echo "deb_test: installed size $(dpkg-deb --field "$deb" Installed-Size) KiB"
# Debian's own checker finds no error in the package, when it is installed.
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt" >&2
    fail "lintian found errors in the package"
  fi
fi
echo "deb_test: ok"
