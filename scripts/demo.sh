#!/usr/bin/env bash
# Builds the plug-ins and the tools, shows what was built, then runs every VST 2 plug-in
# through the headless host (kvl-vsthost) on a demo signal: what a host sees of it, audio
# in host-sized blocks checked bit for bit, and its chunk saved and restored.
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
exit "$status"
