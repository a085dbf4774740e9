#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks its control fields and contents, runs
# the packaged numora-eval from an unpacked copy, and lets lintian look at it when installed.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION PRIVATE_LIBDIR WITH_MODULE WITH_WINDOW
set -euo pipefail
build=$1 source=$2 version=$3 private_libdir=$4 with_module=$5 with_window=$6
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/numora_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = numora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = math ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Recommends)" == *libreoffice-calc* ]] || fail "Recommends: $(field Recommends)"
depends=$(field Depends)
# The libraries the programs link come from dpkg-shlibdeps, with versions.
libraries=(libc6 libstdc++6)
[ "$with_window" = ON ] && libraries+=(libqt6widgets6 libqt6core6)
for package in "${libraries[@]}"; do
  [[ ", $depends" == *", $package (>= "* ]] || fail "Depends lacks a versioned $package: $depends"
done
if [ "$with_module" = ON ]; then
  [[ "$depends" == *libuno-cppu3* ]] || fail "Depends lacks the UNO runtime of the module: $depends"
fi
[[ "$depends" != *libreoffice-calc* ]] || fail "LibreOffice Calc must be recommended, not required: $depends"
dpkg-deb -I "$deb" | grep -Eq '^ +[0-9]+ bytes, +[0-9]+ lines +(\* +)?(postinst|postrm|preinst|prerm) ' &&
  fail "the package has maintainer scripts: $(dpkg-deb -I "$deb")"

# Contents: what a user needs, under /usr, and nothing of the build such as static libraries.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' | grep -v '/$' | sort >"$work/files"
required=(
  usr/bin/numora-eval
  usr/share/doc/numora/copyright
  usr/share/doc/numora/changelog.gz
)
if [ "$with_window" = ON ]; then
  required+=(
    usr/bin/numora
    usr/share/applications/numora.desktop
    usr/share/metainfo/io.github.numora.Numora.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/numora.svg
  )
  for size in 16 24 32 48 64 128 256; do
    required+=("usr/share/icons/hicolor/${size}x${size}/apps/numora.png")
  done
fi
# The manual page of each program in the package.
for page in "$source"/docs/*.1; do
  program=$(basename "$page" .1)
  [ "$program" = numora ] && [ "$with_window" != ON ] && continue
  required+=("usr/share/man/man1/$(basename "$page").gz")
done
[ "$with_module" = ON ] && required+=("usr/$private_libdir/libnumora_sheet_uno.so")
for file in "${required[@]}"; do
  grep -qxF "$file" "$work/files" || fail "$file is not in the package; it holds: $(tr '\n' ' ' <"$work/files")"
done
stray=$(grep -Ev '^usr/(bin|share)/|^usr/'"$private_libdir"'/[^/]+\.so$' "$work/files" || true)
[ -z "$stray" ] || fail "unexpected files in the package: $stray"
grep -E '\.(a|h|cmake|pc)$' "$work/files" && fail "build files in the package"

# Unpacked away from the build tree, the programs run and find the module beside them.
dpkg-deb -x "$deb" "$work/root"
answer=$("$work/root/usr/bin/numora-eval" '2+3*4')
[ "$answer" = 14 ] || fail "the packaged numora-eval answers '$answer' to 2+3*4"
if [ "$with_module" = ON ]; then
  runpath=$(readelf -d "$work/root/usr/$private_libdir/libnumora_sheet_uno.so" | grep -E 'RPATH|RUNPATH' || true)
  [[ "$runpath" == *"[/usr/lib/libreoffice/program]"* ]] || fail "the module's search path: $runpath"
fi
grep -rlF "$build" "$work/root" && fail "files in the package name the build tree"

if command -v lintian >/dev/null; then
  # numora-eval's manual page may not be written yet.
  suppress=()
  [ -f "$source/docs/numora-eval.1" ] || suppress=(--suppress-tags no-manual-page)
  lintian --no-cfg --fail-on error,warning "${suppress[@]}" "$deb" >"$work/lintian.log" 2>&1 ||
    { grep -v 'running with root privileges' "$work/lintian.log"; fail "lintian"; }
else
  echo "lintian is not installed: its checks are left out"
fi
echo "$(basename "$deb"): $(wc -l <"$work/files") files, Depends: $depends"
