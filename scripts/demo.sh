#!/usr/bin/env bash
# Builds the plug-ins and the tools, shows what was built, then runs every VST 2 plug-in
# through the headless host (kvl-vsthost) on a demo signal: what a host sees of it, audio
# in host-sized blocks checked bit for bit, and its chunk saved and restored. Then every
# RTAS plug-in through the headless RTAS host (kvl-rtashost) likewise, its view opened in
# an X11 window (a virtual one when there is no display) and drawn into
# build/release/snapshots/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"
bash scripts/setup.sh
build_preset release
echo "Built in build/release:"
find build/release -maxdepth 3 \( -name '*.so' -o -name '*.a' \) -newer CMakeLists.txt | sort

host="build/release/tools/vsthost/kvl-vsthost"
mapfile -t plugins < <(find build/release/vst -maxdepth 1 -name '*.so' 2>/dev/null | sort)
if [ ${#plugins[@]} -eq 0 ]; then
  # Until the editions are built, the pass-through test plug-in shows the host at work.
  mapfile -t plugins < <(find build/release/tests/hosts/passthrough -maxdepth 1 -name '*.so' | sort)
fi
status=0
for plugin in "${plugins[@]}"; do
  echo
  echo "== $plugin"
  "$host" --signal sine --signal noise --signal hostile --seconds 1 "$plugin" || status=1
done

rtas_host="build/release/tools/rtashost/kvl-rtashost"
snapshots="build/release/snapshots"
mkdir -p "$snapshots"
run_rtas() {
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run > /dev/null; then
    "$rtas_host" "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$rtas_host" "$@"
  fi
}
mapfile -t rtas_plugins < <(find build/release/rtas -maxdepth 1 -name '*.so' 2>/dev/null | sort)
# The editor probe (the multimeter with a small test panel) shows a view that draws while the
# editions build no editor yet.
probe="build/release/tests/hosts/rtasprobe/kvl_rtas_probe.so"
[ -f "$probe" ] && rtas_plugins+=("$probe")
for plugin in "${rtas_plugins[@]}"; do
  echo
  echo "== $plugin"
  name="$(basename "$plugin" .so)"
  run_rtas --signal sine --signal noise --signal hostile --seconds 1 \
    --editor-snapshot "$snapshots/$name.png" "$plugin" || status=1
done
exit "$status"
