#!/usr/bin/env bash
# A data folder the game cannot keep progress in stops the start with one line and exit
# code 2, instead of a game whose progress would live in memory only. A relative
# XDG_DATA_HOME is ignored, as the XDG base directory rules ask: the standard folder is
# then ~/.local/share/vexhold.
set -euo pipefail
exe=$(realpath "$1"); src=$2
tmp=$(mktemp -d); trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

refused() {  # text the one error line holds, then the data folder
  set +e; timeout 60 "$exe" --headless --data-dir "$2" --frames 3 >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
  [ "$rc" -eq 2 ] || { echo "--data-dir $2: exit code $rc, wanted 2"; cat "$tmp/err"; exit 1; }
  [ "$(grep -c . "$tmp/err")" -eq 1 ] || { echo "--data-dir $2: wanted one line"; cat "$tmp/err"; exit 1; }
  grep -qF -- "$1" "$tmp/err" || { echo "--data-dir $2: the line does not say: $1"; cat "$tmp/err"; exit 1; }
}
echo "not a folder" > "$tmp/file"
refused "Data folder $tmp/file cannot be used: $tmp/file is not a folder" "$tmp/file"
refused "Data folder $tmp/file/vexhold cannot be used: $tmp/file is not a folder" "$tmp/file/vexhold"
refused "Data folder /proc/vexhold cannot be used: cannot create /proc/vexhold" /proc/vexhold
refused "Data folder /proc cannot be written" /proc
if [ "$(id -u)" -ne 0 ]; then  # root writes into a read-only folder all the same
  mkdir "$tmp/readonly"; chmod 500 "$tmp/readonly"
  refused "Data folder $tmp/readonly cannot be written (Permission denied)" "$tmp/readonly"
fi

mkdir -p "$tmp/home" "$tmp/cwd"
(cd "$tmp/cwd" && HOME="$tmp/home" XDG_DATA_HOME="relative/share" "$exe" --headless --frames 3 >/dev/null 2>"$tmp/err") \
  || { echo "the game with a relative XDG_DATA_HOME:"; cat "$tmp/err"; exit 1; }
[ -f "$tmp/home/.local/share/vexhold/prefs.sqlite" ] || { echo "no store in ~/.local/share/vexhold"; find "$tmp" | head; exit 1; }
[ ! -e "$tmp/cwd/relative" ] || { echo "the relative XDG_DATA_HOME was used"; exit 1; }
(cd "$tmp/cwd" && HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" "$exe" --headless --frames 3 >/dev/null 2>"$tmp/err") \
  || { echo "the game with an absolute XDG_DATA_HOME:"; cat "$tmp/err"; exit 1; }
[ -f "$tmp/xdg/vexhold/prefs.sqlite" ] || { echo "no store in \$XDG_DATA_HOME/vexhold"; exit 1; }
echo "data folder refusals passed"
