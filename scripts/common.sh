# Shared by the entry points: their start, project root, parallelism, configure-and-build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# start_entry_point USAGE "$@": with --help (or -h), prints the calling script's header
# comment and USAGE and exits; otherwise goes to the project root and installs the Debian
# packages that are missing (setup.sh).
start_entry_point() {
  local usage="$1"; shift
  if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    sed -n '2,/^set -euo/p' "${BASH_SOURCE[1]}" | sed '$d; s/^# \{0,1\}//'
    echo "$usage"
    exit 0
  fi
  cd "$ROOT"
  bash scripts/setup.sh
}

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
