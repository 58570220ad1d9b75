#!/usr/bin/env bash
# Builds what the demo runs (the VST 2 and RTAS plug-ins and the two headless hosts, not
# the tests), then runs every VST 2 plug-in through the headless host (kvl-vsthost) on a
# demo signal: what a host sees of it, audio in host-sized blocks checked bit for bit, its
# chunks saved and restored (the messages a plug-in shows for the chunks damaged on purpose
# are printed as expected notes), and, for a plug-in with an editor, its editor opened in
# an X11 window while the signal runs, kept as a picture. Then every RTAS plug-in through
# the headless RTAS host likewise, its view drawn the same way. Without a display the
# windows are made on a virtual one (xvfb-run). Pictures: build/release/snapshots/, with
# every edition's VST editor once more quiet and with each of its test signals, and the
# editors its editor tests draw headless (e.g. the stereo analyser's in each scope mode).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
start_entry_point "usage: bash scripts/demo.sh" "$@"
# The two test plug-ins with an editor show editors that draw while the editions build none.
build_preset release kvl_vst_plugins kvl_rtas_plugins kvl-vsthost kvl-rtashost \
  kvl_editor_test_vst kvl_rtas_probe
echo "Built in build/release:"
find build/release/vst build/release/rtas build/release/tools build/release/tests/hosts \
  -maxdepth 2 -type f \( -name '*.so' -o -name 'kvl-*host' \) | sort

snapshots="build/release/snapshots"
mkdir -p "$snapshots"
rm -f "$snapshots"/kvl_*.png
# Runs a command with an X display: the user's, or a virtual one.
with_display() {
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run > /dev/null; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
  fi
}

status=0
# host_runs HOST PLUGIN...: each plug-in through the headless host on the demo signals, its
# editor or view kept as a picture.
host_runs() {
  local host="$1" plugin; shift
  for plugin in "$@"; do
    echo
    echo "== $plugin"
    with_display "$host" --signal sine --signal noise --signal hostile --seconds 1 \
      --editor-snapshot "$snapshots/$(basename "$plugin" .so).png" "$plugin" || status=1
  done
}
# editor_run EDITION SIGNAL [PICTURE]: the edition's VST editor once more with the signal
# running, kept as kvl_<EDITION>_vst_<PICTURE, or the signal>.png.
editor_run() {
  local plugin="build/release/vst/kvl_$1_vst.so"
  [ -f "$plugin" ] || return 0
  echo
  echo "== $plugin, editor with the $2 signal"
  with_display build/release/tools/vsthost/kvl-vsthost --quiet --no-chunks --signal "$2" --seconds 0.25 \
    --editor-signal "$2" --editor-snapshot "$snapshots/kvl_$1_vst_${3:-$2}.png" "$plugin" || status=1
}

mapfile -t plugins < <(find build/release/vst -maxdepth 1 -name '*.so' | sort)
editor_test="build/release/tests/hosts/editorplugin/kvl_editor_test_vst.so"
[ -f "$editor_test" ] && plugins+=("$editor_test")
host_runs build/release/tools/vsthost/kvl-vsthost "${plugins[@]}"

# Every edition's editor once more: quiet (silence), and with each of the test signals its
# editor test runs (tests/CMakeLists.txt), e.g. the clip statistics counting a clipping
# signal, the stereo analyser with an in-phase, an anti-phase and a one-channel signal, the
# others measuring a sine (left -6 dBFS in the headless host's sine). The build writes each
# edition's line: its key, then its runs as SIGNAL:PICTURE.
editions="build/release/tests/edition_editor_runs.txt"
mapfile -t edition_lines < "$editions"
for line in "${edition_lines[@]}"; do
  read -r key runs <<< "$line"
  editor_run "$key" silence quiet
  for run in $runs; do
    editor_run "$key" "${run%%:*}" "${run#*:}"
  done
done

mapfile -t rtas_plugins < <(find build/release/rtas -maxdepth 1 -name '*.so' | sort)
# The editor probe (the multimeter with a small test panel) shows the view road on its own.
probe="build/release/tests/hosts/rtasprobe/kvl_rtas_probe.so"
[ -f "$probe" ] && rtas_plugins+=("$probe")
host_runs build/release/tools/rtashost/kvl-rtashost "${rtas_plugins[@]}"

# Editors drawn headless over their real cores with a test signal by the editions' tests
# (<key>_editor_*.png), copied beside the others.
echo
echo "== editors drawn by the editions' tests"
build_preset release test_editions > /dev/null
for line in "${edition_lines[@]}"; do
  rm -f "$snapshots/${line%% *}_editor_"*.png
done
if build/release/tests/test_editions > /dev/null; then
  for line in "${edition_lines[@]}"; do
    key="${line%% *}"
    find build/release/tests -maxdepth 1 -name "${key}_editor_*.png" -exec cp {} "$snapshots/" \;
  done
else
  status=1
fi

echo
echo "Editor pictures (plug-ins that have an editor):"
find "$snapshots" -maxdepth 1 \( -name 'kvl_*.png' -o -name '*_editor_*.png' \) | sort |
  sed 's/^/  /'
exit "$status"
