#!/usr/bin/env bash
# Reads every include of the runtime's sources and public headers against
# its rooms and fails on an include that a room may not make, and on a
# circle of includes between files.
#
# Usage: rooms_test.sh RUNTIME_DIR ROOM...
# Each ROOM is NAME:USES:HEADERS, USES the rooms it may use and HEADERS the
# public headers in include/forms/ it holds, both comma-separated. A room may
# use only rooms given before it. The room "top" holds the sources directly
# in src/; every other room is the folder of its name in src/.
set -euo pipefail

runtime=$1
shift

declare -A uses=()
declare -A room_of_header=()
declare -A defined=()
failures=0

fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

for spec in "$@"; do
  IFS=: read -r name used headers <<<"$spec"
  IFS=, read -r -a used_rooms <<<"$used"
  for room in "${used_rooms[@]}"; do
    [[ -n ${defined[$room]:-} ]] || fail "room $name uses $room, which is not listed before it"
  done
  uses[$name]=" ${used_rooms[*]} "
  IFS=, read -r -a held <<<"$headers"
  for header in "${held[@]}"; do room_of_header[forms/$header]=$name; done
  defined[$name]=1
done

# The room of an included path, or of a file by its place in the tree.
room_of_include() {
  local included=$1
  if [[ $included == forms/* ]]; then
    echo "${room_of_header[$included]:-}"
  elif [[ $included == */* ]]; then
    echo "${included%%/*}"
  else
    echo top
  fi
}

room_of_file() {
  local file=$1
  if [[ $file == include/* ]]; then
    room_of_include "${file#include/}"
  else
    file=${file#src/}
    if [[ $file == */* ]]; then echo "${file%%/*}"; else echo top; fi
  fi
}

# A file and the header of the same name are one node of the circle check.
node_of_include() {
  local included=$1
  if [[ $included == forms/* ]]; then echo "include/${included%.h}"; else echo "src/${included%.h}"; fi
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

cd "$runtime"
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find src include -name '*.h' -print0 -o -name '*.cpp' -print0 | sort -z)
[[ ${#files[@]} -gt 0 ]] || fail "no sources found in $runtime"

for file in "${files[@]}"; do
  room=$(room_of_file "$file")
  if [[ -z $room || -z ${defined[$room]:-} ]]; then
    fail "$file: in no listed room"
    continue
  fi
  node=${file%.*}
  echo "$node $node" >>"$edges"
  while IFS= read -r included; do
    [[ $included == *.moc ]] && continue
    target=$(room_of_include "$included")
    if [[ -z $target || -z ${defined[$target]:-} ]]; then
      fail "$file includes $included, which is in no listed room"
    elif [[ $target != "$room" && ${uses[$room]} != *" $target "* ]]; then
      fail "$file includes $included: room $room may not use room $target"
    fi
    target_node=$(node_of_include "$included")
    [[ $target_node == "$node" ]] || echo "$node $target_node" >>"$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done

if ! circle=$(tsort "$edges" 2>&1 >/dev/null) || [[ -n $circle ]]; then
  fail "a circle of includes:
$circle"
fi

if ((failures > 0)); then
  echo "$failures include(s) break the runtime's rooms" >&2
  exit 1
fi
echo "${#files[@]} files keep to their rooms; no circle of includes"
