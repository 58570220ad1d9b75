#!/usr/bin/env bash
# Real-host check of one VST 2 plug-in with Debian's Ardour 7, headless:
#   ardour_check.sh PLUGIN.so "PLUGIN NAME" CHUNK_FROM CHUNK_TO
# 1. ardour-vst-scanner must report the plug-in (<VST2Info ...>).
# 2. A session with the plug-in on a stereo track runs audio through it (the level after
#    it must be the dummy backend's sine level) and is saved with the plug-in's chunk.
# 3. The saved chunk must contain CHUNK_FROM; it is replaced by CHUNK_TO in the session.
# 4. The session is loaded (Ardour hands the chunk back), audio runs, the session is saved
#    again: the new chunk must contain CHUNK_TO, i.e. the state came back from the chunk.
# Every Ardour process gets a private HOME and XDG folders and is bounded by a timeout.
# The PLUGIN NAME "-" means the name the plug-in announces, read through the headless host
# named by KVL_VSTHOST (an edition's name comes from the edition table, so the build keeps
# no second copy); "{name}" in CHUNK_FROM and CHUNK_TO stands for that name.
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 PLUGIN.so 'PLUGIN NAME' CHUNK_FROM CHUNK_TO" >&2
  exit 2
fi
plugin_so="$(realpath "$1")"
plugin_name="$2"
chunk_from="$3"
chunk_to="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
limit="${KVL_ARDOUR_TIMEOUT:-90}"

if [ "$plugin_name" = "-" ]; then
  [ -n "${KVL_VSTHOST:-}" ] || { echo "ardour check: the plug-in name '-' needs KVL_VSTHOST" >&2; exit 2; }
  plugin_name="$("$KVL_VSTHOST" --info "$plugin_so" | sed -n 's/^effect name: //p')"
  [ -n "$plugin_name" ] || { echo "ardour check: the plug-in announces no name" >&2; exit 2; }
  chunk_from="${chunk_from//\{name\}/$plugin_name}"
  chunk_to="${chunk_to//\{name\}/$plugin_name}"
fi

for tool in ardour7-lua /usr/lib/ardour7/ardour-vst-scanner base64 timeout; do
  command -v "$tool" >/dev/null || { echo "ardour check: $tool missing (scripts/setup.sh installs ardour)" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/kvl-ardour.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plugins" "$work/home" "$work/config" "$work/cache"
cp "$plugin_so" "$work/plugins/"
so="$work/plugins/$(basename "$plugin_so")"

ardour_env=(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
            XDG_CACHE_HOME="$work/cache" LXVST_PATH="$work/plugins" TMPDIR="$work")
# The pass-through test plug-in's fault switch, so that the check itself can be tested.
if [ -n "${KVL_PASSTHROUGH_FAULT:-}" ]; then
  ardour_env+=(KVL_PASSTHROUGH_FAULT="$KVL_PASSTHROUGH_FAULT")
fi

fail() { echo "ardour check FAILED: $*" >&2; exit 1; }

# 1. Scan. The scanner exits 0 even for a file that is no plug-in: only its info line counts.
"${ardour_env[@]}" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout "$limit" \
  /usr/lib/ardour7/ardour-vst-scanner -v -f "$so" >"$work/scan.txt" 2>&1 || true
info="$(grep -m1 '<VST2Info' "$work/scan.txt" || true)"
[ -n "$info" ] || { cat "$work/scan.txt" >&2; fail "the scanner did not report the plug-in"; }
echo "scan: $info"
grep -qF "name=\"$plugin_name\"" <<<"$info" || fail "the scanner reports another name"
grep -q 'can_process_replace="1"' <<<"$info" || fail "the scanner sees no replacing process"

# Ardour uses the scanner's cache only when it is strictly newer than the plug-in (in whole
# seconds), so a plug-in built this second would be "not found".
so_mtime="$(stat -c %Y "$so")"
find "$work/cache" -name '*.v2i' -exec touch -d "@$((so_mtime + 2))" {} +

lua_string() { printf '[==[%s]==]' "$1"; }
run_lua() {  # run_lua SCRIPT RESULT: CONFIG, the shared part, then SCRIPT
  local script="$work/run-$(basename "$1")"
  {
    echo "CONFIG = { result = $(lua_string "$2"), dir = $(lua_string "$work/session"),"
    echo "  name = 'check', plugin = $(lua_string "$plugin_name"), min_db = -19.0, max_db = -17.0 }"
    cat "$here/session_common.lua" "$1"
  } >"$script"
  local status=0
  "${ardour_env[@]}" timeout "$limit" ardour7-lua "$script" >"$2.log" 2>&1 || status=$?
  cat "$2" 2>/dev/null || true
  [ "$status" -eq 0 ] || { tail -20 "$2.log" >&2; fail "$(basename "$1") ended with status $status"; }
  grep -q '^ok saved$' "$2" || fail "$(basename "$1") did not finish"
}

session_file="$work/session/check.ardour"
chunk_text() { sed -n 's|.*<chunk program="0">\([A-Za-z0-9+/=]*\)</chunk>.*|\1|p' "$session_file" | head -n 1; }

# 2. Save.
run_lua "$here/session_save.lua" "$work/save.txt"
saved="$(chunk_text)"
[ -n "$saved" ] || fail "the saved session holds no chunk"
base64 -d <<<"$saved" >"$work/chunk1.bin" || fail "the saved chunk is not base64"
grep -qF -- "$chunk_from" "$work/chunk1.bin" || fail "the saved chunk lacks '$chunk_from'"

# 3. Edit the chunk in the session file.
edited_bin="$work/chunk2.bin"
CHUNK_FROM="$chunk_from" CHUNK_TO="$chunk_to" perl -0pe 's/\Q$ENV{CHUNK_FROM}\E/$ENV{CHUNK_TO}/' \
  "$work/chunk1.bin" >"$edited_bin"
edited="$(base64 -w0 "$edited_bin")"
sed -i "s|<chunk program=\"0\">$saved</chunk>|<chunk program=\"0\">$edited</chunk>|" "$session_file"
[ "$(chunk_text)" = "$edited" ] || fail "could not edit the session's chunk"

# 4. Load and save again: the state must come back from the edited chunk.
run_lua "$here/session_load.lua" "$work/load.txt"
reloaded="$(chunk_text)"
base64 -d <<<"$reloaded" >"$work/chunk3.bin" || fail "the re-saved chunk is not base64"
grep -qF -- "$chunk_to" "$work/chunk3.bin" || fail "the state did not come back from the chunk"
echo "ardour check passed: $plugin_name"
