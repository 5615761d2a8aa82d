#!/usr/bin/env bash
# Installs what is missing, builds the client, registers its components and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
build=${QEBO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
if [ -x "$build/bin/qbdesk" ]; then
  exec "$build/bin/qbdesk" -v "$@"
fi
echo "The components are built and registered in $build/qebo-root; the main program (qbdesk) is not built yet."
