# Shared by the entry points: project root, parallelism, configure-and-build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# build_preset NAME [targets...]: configure once, then build.
build_preset() {
  local preset="$1"; shift
  if [ ! -f "$ROOT/build/$preset/build.ninja" ]; then
    cmake --preset "$preset" -S "$ROOT" >/dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$ROOT/build/$preset" -j "$JOBS" --target "$@"
  else
    cmake --build "$ROOT/build/$preset" -j "$JOBS"
  fi
}
