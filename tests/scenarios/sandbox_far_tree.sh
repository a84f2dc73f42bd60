#!/usr/bin/env bash
# A tree a billion units up in the sandbox stretches the world's bounds, and with them every
# ray cast without a length: the pointer ray over the field must still end, frame after
# frame. (Content checks may refuse the tree at load instead; that is a clear end too.)
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cp -r "$src/content" "$tmp/content"
python3 - "$tmp/content/scenes/Sandbox.json" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
tree = re.compile(r'("template": "Battlefields/Tree",\s*"position": \[\s*[-0-9.e]+,\s*)[-0-9.e]+')
text, n = tree.subn(r'\g<1>1e9', text, count=1)
assert n == 1, "no tree in the sandbox scene"
open(path, "w").write(text)
PY
cat > "$tmp/steps" <<'STEPS'
{"do": "load", "scene": "Sandbox"}
{"do": "frames", "n": 60}
{"do": "uiClick", "path": "Canvas/Roster panel/Roster/7"}
{"do": "pointer", "world": [8, 0, 2], "action": "click"}
{"do": "frames", "n": 30}
{"do": "expect", "count": "Knight", "equals": 1}
STEPS
set +e
timeout 60 "$exe" --headless --data-dir "$tmp/data" --content "$tmp/content" --script "$tmp/steps" >/dev/null 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -ne 124 ] || { echo "the sandbox hung with a tree far above it"; exit 1; }
[ "$rc" -lt 128 ] || { echo "the sandbox died with signal $((rc - 128))"; tail -5 "$tmp/err"; exit 1; }
if [ "$rc" -ne 0 ]; then
    grep -q "Sandbox" "$tmp/err" || { echo "exit $rc without naming the scene:"; tail -5 "$tmp/err"; exit 1; }
fi
echo "sandbox far tree scenario passed"
