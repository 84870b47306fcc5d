#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes of this build, as lintian sees it: no error,
# no warning (the one override the package ships is shown, not counted). Its changelog's
# newest entry is the project's version. Skips where lintian is missing or the build is not
# a package build (a sanitizer build has none of Debian's hardening flags).
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$2
skip() {
  echo "skipped: $*"
  exit 77
}
command -v lintian >/dev/null || skip "no lintian"
grep -q '^DADODEZI_WITH_DEBIAN_FLAGS:INTERNAL=ON$' "$build/CMakeCache.txt" ||
  skip "not built with Debian's flags (DADODEZI_DEBIAN_FLAGS)"
version=$(sed -n 's/^project(dadodezi VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >cpack.log 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/package/dadodezi_"$version"_*.deb)
fail=0

# Root is how CI runs; lintian's note about it is no finding.
# Its scratch files (mldbm-elf-*) go with $work.
TMPDIR="$work" lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$work/lintian.out" 2>&1 || fail=1
grep -v '^running with root privileges' "$work/lintian.out" || true
[ $fail -eq 0 ] || echo "lintian finds errors or warnings in $(basename "$deb")" >&2

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/dadodezi/changelog.gz | gunzip >"$work/changelog"
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$newest" = "$version" ] || { echo "the changelog's newest entry is $newest, not $version" >&2; fail=1; }
exit $fail
