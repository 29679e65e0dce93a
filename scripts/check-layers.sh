#!/usr/bin/env bash
# Checks the layers' include rules: the platform layer and the public plug-in headers include
# nothing above them, and nothing that the core library compiles includes a header of the shell or
# of Qt. The second check reads the headers the compiler actually opened, from a Ninja build
# folder (default build/) in which the core has been built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
failed=0

# The platform layer names only its own headers and the public ones; include/ only its own.
public=$(cd include && ls)
while IFS=: read -r file line text; do
  name=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$text")
  if [[ "$file" == src/platform/* && "$name" == platform/* ]] || grep -qxF "$name" <<<"$public"; then
    continue
  fi
  echo "$file:$line: includes \"$name\", above its layer" >&2
  failed=1
done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src/platform/* include/* || true)

# Every header a core object was compiled with, by layer.
deps=$(ninja -C "$build" -t deps | awk -v root="$root/" '
  /^[^ ]/ { object = substr($1, 1, length($1) - 1); core = index(object, "CMakeFiles/kaleidra_core.dir/src/") == 1; next }
  core && NF { split(object, part, "/"); print part[4], object, $1 }')
if [ -z "$deps" ]; then
  echo "no dependency records of the core in $build: build it first" >&2
  exit 1
fi
while read -r layer object header; do
  problem=""
  case "$header" in
    "$root"/src/framework/* | "$root"/src/app/* | "$root"/src/dialogs/*) problem="a shell header" ;;
    "$root"/src/platform/* | "$root"/include/*) ;;
    "$root"/src/*) [ "$layer" = platform ] && problem="a header above the platform layer" ;;
    "$root"/*) ;;
    */qt6/* | */Qt[A-Z]*/*) problem="a Qt header" ;;
  esac
  if [ -n "$problem" ]; then
    echo "$object: includes $problem: $header" >&2
    failed=1
  fi
done <<<"$deps"

exit "$failed"
