#!/usr/bin/env bash
# Builds what the demo runs (the VST 2 and RTAS plug-ins and the two headless hosts, not
# the tests), then runs every VST 2 plug-in through the headless host (kvl-vsthost) on a
# demo signal: what a host sees of it, audio in host-sized blocks checked bit for bit, its
# chunks saved and restored (the messages a plug-in shows for the chunks damaged on purpose
# are printed as expected notes), and, for a plug-in with an editor, its editor opened in
# an X11 window while the signal runs, kept as a picture. Then every RTAS plug-in through
# the headless RTAS host likewise, its view drawn the same way. Without a display the
# windows are made on a virtual one (xvfb-run). Pictures: build/release/snapshots/, with
# the stereo analyser's editor also in each scope mode, and the vertical and horizontal level
# meters' in mono and stereo for each meter type family (drawn headless by their editor tests).
set -euo pipefail
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
  echo "usage: bash scripts/demo.sh"
  exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"
bash scripts/setup.sh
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
host="build/release/tools/vsthost/kvl-vsthost"
mapfile -t plugins < <(find build/release/vst -maxdepth 1 -name '*.so' | sort)
editor_test="build/release/tests/hosts/editorplugin/kvl_editor_test_vst.so"
[ -f "$editor_test" ] && plugins+=("$editor_test")
for plugin in "${plugins[@]}"; do
  echo
  echo "== $plugin"
  name="$(basename "$plugin" .so)"
  with_display "$host" --signal sine --signal noise --signal hostile --seconds 1 \
    --editor-snapshot "$snapshots/$name.png" "$plugin" || status=1
done

# The clip statistics editor once more: quiet (silence), and counting a clipping test signal
# (clipped flat at full scale, over full scale, and flat just below it).
clip_stats="build/release/vst/kvl_clip_statistics_vst.so"
if [ -f "$clip_stats" ]; then
  for run in silence:quiet clip:clipping; do
    echo
    echo "== $clip_stats, editor with the ${run%%:*} signal"
    with_display "$host" --quiet --no-chunks --signal "${run%%:*}" --seconds 0.25 \
      --editor-signal "${run%%:*}" \
      --editor-snapshot "$snapshots/kvl_clip_statistics_vst_${run##*:}.png" "$clip_stats" || status=1
  done
fi

# The spectrum analyser's editor once more with a sine running.
spectrum="build/release/vst/kvl_spectrum_analyzer_vst.so"
if [ -f "$spectrum" ]; then
  echo
  echo "== $spectrum, editor with the sine signal"
  with_display "$host" --quiet --no-chunks --signal sine --seconds 0.25 --editor-signal sine \
    --editor-snapshot "$snapshots/kvl_spectrum_analyzer_vst_sine.png" "$spectrum" || status=1
fi

# The stereo analyser's editor once more with an in-phase, an anti-phase and a one-channel
# signal: the scope, the correlation and the mid and side meters follow each.
stereo="build/release/vst/kvl_stereo_analyzer_vst.so"
if [ -f "$stereo" ]; then
  for signal in inphase antiphase left; do
    echo
    echo "== $stereo, editor with the $signal signal"
    with_display "$host" --quiet --no-chunks --signal "$signal" --seconds 0.25 --editor-signal "$signal" \
      --editor-snapshot "$snapshots/kvl_stereo_analyzer_vst_${signal}.png" "$stereo" || status=1
  done
fi

# The vertical and horizontal level meters' editors once more measuring a sine (left -6 dBFS
# in the headless host's sine).
for edition in level_meter horz_level_meter; do
  level="build/release/vst/kvl_${edition}_vst.so"
  [ -f "$level" ] || continue
  echo
  echo "== $level, editor with the sine signal"
  with_display "$host" --quiet --no-chunks --signal sine --seconds 0.25 --editor-signal sine \
    --editor-snapshot "$snapshots/kvl_${edition}_vst_sine.png" "$level" || status=1
done

rtas_host="build/release/tools/rtashost/kvl-rtashost"
mapfile -t rtas_plugins < <(find build/release/rtas -maxdepth 1 -name '*.so' | sort)
# The editor probe (the multimeter with a small test panel) shows the view road on its own.
probe="build/release/tests/hosts/rtasprobe/kvl_rtas_probe.so"
[ -f "$probe" ] && rtas_plugins+=("$probe")
for plugin in "${rtas_plugins[@]}"; do
  echo
  echo "== $plugin"
  name="$(basename "$plugin" .so)"
  with_display "$rtas_host" --signal sine --signal noise --signal hostile --seconds 1 \
    --editor-snapshot "$snapshots/$name.png" "$plugin" || status=1
done

# The stereo analyser's editor in each scope mode (XY, vector, polar), drawn headless over
# its real core with a test signal by its editor test.
echo
echo "== stereo analyser editor, each scope mode"
rm -f "$snapshots"/stereo_analyzer_editor_*.png
build_preset release test_editions > /dev/null
if build/release/tests/test_editions --gtest_filter='PanelFixture.SnapshotsOfEachScopeMode' > /dev/null; then
  cp build/release/tests/stereo_analyzer_editor_*.png "$snapshots/"
else
  status=1
fi

# The level meter's editor in mono and stereo for the Log, K-20 and Digital PPM meter types,
# drawn headless over its real core with a sine by its editor tests.
echo
echo "== level meter editor, mono and stereo, each meter type family"
rm -f "$snapshots"/level_meter_editor_*.png
if build/release/tests/test_editions --gtest_filter='*VerticalPanel*' > /dev/null; then
  cp build/release/tests/level_meter_editor_*.png "$snapshots/"
else
  status=1
fi

# The horizontal level meter's editor in mono and stereo for the Log, K-20 and Digital PPM
# meter types, drawn headless over its real core with a sine by its editor test.
echo
echo "== horizontal level meter editor, mono and stereo, each meter type family"
rm -f "$snapshots"/horz_level_meter_editor_*.png
if build/release/tests/test_editions --gtest_filter='HorzMeterEditor.SnapshotsOfEachMeterTypeFamily' > /dev/null; then
  cp build/release/tests/horz_level_meter_editor_*.png "$snapshots/"
else
  status=1
fi

# The spectrum analyser's editor in each view (FFT, spectrogram, third octave), mono and
# stereo, drawn headless over its real core with a sine by its editor test.
echo
echo "== spectrum analyser editor, each view, mono and stereo"
rm -f "$snapshots"/spectrum_analyzer_editor_*.png
if build/release/tests/test_editions --gtest_filter='SpecAnalyzerEditor.EachViewShowsItsChildren' > /dev/null; then
  cp build/release/tests/spectrum_analyzer_editor_*.png "$snapshots/"
else
  status=1
fi

echo
echo "Editor pictures (plug-ins that have an editor):"
find "$snapshots" -maxdepth 1 \( -name 'kvl_*.png' -o -name 'stereo_analyzer_editor_*.png' \
  -o -name '*level_meter_editor_*.png' -o -name 'spectrum_analyzer_editor_*.png' \) | sort |
  sed 's/^/  /'
exit "$status"
