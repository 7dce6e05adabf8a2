#!/usr/bin/env bash
# The installed tree as a host application gets it.  The build is installed
# into a scratch prefix, which is then moved; the example host is built
# against the moved tree with pkg-config and with find_package, each header
# is compiled alone as C and as C++, and the tree is moved once more.  From
# there quorhost and both example hosts convert every sample, and each
# conversion must write the same files, byte for byte, as the build tree's
# quorhost.
#
#   install_test.sh BUILD SOURCE VERSION CC CXX "HOST FLAGS"
# HOST FLAGS are the flags the installed libraries need in a program that
# links them (the sanitizers of the build).
set -euo pipefail
build=$1 source=$2 version=$3 cc=$4 cxx=$5
read -r -a hostFlags <<<"$6"
work=$(mktemp -d "${TMPDIR:-/tmp}/quor-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "install test: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
prefix=$work/moved

# Every header alone, in both languages, with every warning an error.
headers=$(cd "$prefix/include/quorlandoc" && find . -name '*.h' | sort)
[ -n "$headers" ] || fail "no headers installed"
for h in $headers; do
  printf '#include "%s"\ntypedef int header_alone;\n' "${h#./}" | "$cc" -std=c99 -pedantic -Wall -Wextra -Werror -fsyntax-only \
    -I"$prefix/include/quorlandoc" -x c - || fail "$h does not compile alone as C"
  printf '#include "%s"\n' "${h#./}" | "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only \
    -I"$prefix/include/quorlandoc" -x c++ - || fail "$h does not compile alone as C++"
done

# The example host through pkg-config ...
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
[ "$(pkg-config --modversion quorlandoc)" = "$version" ] || fail "pkg-config does not give version $version"
read -r -a pc <<<"$(pkg-config --cflags --libs quorlandoc)"
"$cc" -std=c99 -Wall -Wextra -Werror "${hostFlags[@]}" "$source/examples/host.c" "${pc[@]}" \
  -Wl,-rpath,'$ORIGIN/../lib' -o "$prefix/bin/example-host-pc"
# ... and through find_package, installed into the same prefix.
cmake -S "$source/examples" -B "$work/example-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror $6" >/dev/null
cmake --build "$work/example-build" >/dev/null
cmake --install "$work/example-build" --prefix "$prefix" >/dev/null

mv "$work/moved" "$work/final"
prefix=$work/final

# Nothing in the tree may lead back to where it was built or installed
# first, nor to the current directory (an empty entry).
for f in "$prefix"/bin/* "$prefix"/lib/*.so.*.*; do
  runpath=$(readelf -d "$f" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  IFS=: read -r -a entries <<<"$runpath:"
  for entry in "${entries[@]}"; do
    case "$entry" in
      '$ORIGIN' | '$ORIGIN/'*) ;;
      *) fail "$f has the search path \"$runpath\"" ;;
    esac
  done
done
for program in quorhost example-host example-host-pc; do
  loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$prefix/bin/$program" | sed -n 's/.*libquorplatform.so.* => \([^ ]*\).*/\1/p')
  case "$loaded" in
    "$prefix/"*) ;;
    *) fail "$program finds the platform library at \"$loaded\"" ;;
  esac
done
[ "$("$prefix/bin/quorhost" --version)" = "quorhost $version" ] || fail "quorhost --version is not $version"
[ "$("$prefix/bin/example-host" --version)" = "example-host $version" ] || fail "example-host --version"

# road FILE: the quorhost argument that converts the file.
road() {
  case "$1" in
    *.xml) echo --in ;;
    *.so.txt) echo --script ;;
    *) echo --text ;;
  esac
}
# same WHAT REFERENCE-DIR DIR: both conversions wrote the same files.
same() {
  diff -r "$2" "$3" >/dev/null || fail "$1 differs from the build tree's ($(diff -rq "$2" "$3" | head -3))"
}
uri=$(sed -n 's/^#define SD_QUORLANDOC4_URI "\(.*\)"$/\1/p' "$source/core/sd/sdmodule.h")
samples=()
for f in "$source"/samples/*; do
  # Substream files are read inside the document that includes them.
  case "$f" in *.xml) [ "$(head -c 5 "$f")" = "<?xml" ] || continue ;; esac
  samples+=("$f")
done
[ ${#samples[@]} -gt 3 ] || fail "only ${#samples[@]} samples found"
n=0
for f in "${samples[@]}"; do
  n=$((n + 1))
  name=$(basename "$f")
  options=(--option graphic-format=1574)
  "$build/bin/quorhost" --out "$work/out/$n.ref" "$(road "$f")" "$f" "${options[@]}" >/dev/null ||
    fail "the build tree's quorhost fails on $name"
  "$prefix/bin/quorhost" --out "$work/out/$n.quorhost" "$(road "$f")" "$f" "${options[@]}" >/dev/null ||
    fail "the installed quorhost fails on $name"
  same "quorhost's $name" "$work/out/$n.ref" "$work/out/$n.quorhost"
  for host in example-host example-host-pc; do
    "$prefix/bin/$host" "$work/out/$n.$host" "$f" >/dev/null || fail "$host fails on $name"
    same "$host's $name" "$work/out/$n.ref" "$work/out/$n.$host"
  done
  # A document written with substream files, as scripts/run-sample writes it.
  if [ "$(road "$f")" = --in ]; then
    options=(--option "78=$uri,wp.header")
    "$build/bin/quorhost" --out "$work/out/$n.sub.ref" --in "$f" "${options[@]}" >/dev/null || fail "$name: substreams"
    "$prefix/bin/quorhost" --out "$work/out/$n.sub" --in "$f" "${options[@]}" >/dev/null || fail "$name: substreams"
    same "quorhost's $name with substreams" "$work/out/$n.sub.ref" "$work/out/$n.sub"
  fi
done
if [ "$failures" -ne 0 ]; then
  echo "install test: $failures failures" >&2
  exit 1
fi
echo "install test: ${#samples[@]} samples converted alike by quorhost and two example hosts from a moved tree"
