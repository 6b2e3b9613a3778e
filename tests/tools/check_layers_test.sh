#!/usr/bin/env bash
# The layer check passes on a small tree whose includes all run down, and on one include that
# runs back up fails, naming the file, the line and both rooms.
set -euo pipefail
CHECK="$1/tools/check-layers"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/engine/low" "$tree/game/high/sub"
printf 'engine/low\ngame/high\n' >"$tree/layers.txt"
printf '#pragma once\n' >"$tree/engine/low/Low.h"
printf '#include "engine/low/Low.h"\n#include "game/high/sub/Deep.h"\n' >"$tree/game/high/High.cpp"
printf '#pragma once\n' >"$tree/game/high/sub/Deep.h"

"$CHECK" "$tree" >/dev/null || { echo "FAIL: a tree whose includes run down was refused"; exit 1; }

printf '#pragma once\n\n#include "game/high/sub/Deep.h"\n' >"$tree/engine/low/Low.h"
if out=$("$CHECK" "$tree" 2>/dev/null); then
    echo "FAIL: an include that runs back up passed"
    exit 1
fi
expected='engine/low/Low.h:3: engine/low includes game/high/sub/Deep.h of game/high'
if [[ "$out" != "$expected"* ]]; then
    echo "FAIL: expected a line starting '$expected', got '$out'"
    exit 1
fi

# And the project's own tree obeys its order.
"$CHECK" "$1" >/dev/null || { echo "FAIL: the project's tree has includes that run back up"; exit 1; }
echo "check-layers: passes on a clean tree, names the file and line of a back-include"
