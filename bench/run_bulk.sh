#!/usr/bin/env bash
# Runs bench_bulk, the bulk-data comparison, with one command. Where it may,
# it runs in a network namespace of its own: the emulator's portmapper then
# has the standard port 111 (which liblxi asks) without meeting other users
# of the machine's port 111. Arguments go to the benchmark (e.g.
# --benchmark_filter=Idn). $BUILD names the build tree (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${BUILD:-build}/bench_bulk"
[ -x "$bench" ] || { echo "build $bench first (cmake --build ${BUILD:-build} --target bench_bulk)" >&2; exit 1; }
if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$bench" "$@"
fi
echo "note: no private network namespace here; port 111 must be free for liblxi" >&2
exec "$bench" "$@"
