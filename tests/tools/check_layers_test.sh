#!/usr/bin/env bash
# The layer check passes on a small tree whose includes all run down, and on one include that
# runs back up fails, naming the file, the line and both rooms. Inside a game room, units (a
# .h/.cpp pair) that include each other in a circle fail it too, named with their room; the
# same circle in an engine room is only reported as kept.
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

# A circle of three units inside the game room: A's source includes B, B's header C, C's
# source A. Deep.h, which only is included, stays out of it.
printf '#pragma once\n' >"$tree/engine/low/Low.h"
printf '#pragma once\n' >"$tree/game/high/A.h"
printf '#include "game/high/A.h"\n#include "game/high/B.h"\n' >"$tree/game/high/A.cpp"
printf '#pragma once\n#include "game/high/sub/C.h"\n#include "game/high/sub/Deep.h"\n' \
    >"$tree/game/high/B.h"
printf '#pragma once\n' >"$tree/game/high/sub/C.h"
printf '#include "game/high/sub/C.h"\n#include "game/high/A.h"\n' >"$tree/game/high/sub/C.cpp"
if out=$("$CHECK" "$tree" 2>/dev/null); then
    echo "FAIL: a circle of units inside a game room passed"
    exit 1
fi
expected='game/high: a circle of 3 units: A B sub/C'
if [[ "$out" != "$expected" ]]; then
    echo "FAIL: expected '$expected', got '$out'"
    exit 1
fi

# The same circle in an engine room is reported as kept and passes.
rm -rf "$tree/game/high" "$tree/engine/low"
mkdir -p "$tree/engine/low/sub"
printf '#pragma once\n' >"$tree/engine/low/A.h"
printf '#include "engine/low/B.h"\n' >"$tree/engine/low/A.cpp"
printf '#pragma once\n#include "engine/low/A.h"\n' >"$tree/engine/low/B.h"
out=$("$CHECK" "$tree") || { echo "FAIL: a circle inside an engine room failed the check"; exit 1; }
if [[ "$out" != "engine/low: kept circle of 2 units: A B"* ]]; then
    echo "FAIL: the engine room's circle was not reported as kept: '$out'"
    exit 1
fi

# And the project's own tree obeys its order, with no circle inside a game room.
"$CHECK" "$1" >/dev/null || { echo "FAIL: the project's tree has a back-include or a circle"; exit 1; }
echo "check-layers: passes on a clean tree, names a back-include and a game room's circle"
