#!/usr/bin/env bash
# Builds the plug-ins and the tools, then shows what was built.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"
bash scripts/setup.sh
build_preset release
echo "Built in build/release:"
find build/release -maxdepth 3 \( -name '*.so' -o -name '*.a' \) -newer CMakeLists.txt | sort
