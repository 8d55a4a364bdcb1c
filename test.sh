#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# BUILD_DIR and CMAKE_ARGS choose another build (CI uses them for the sanitizer run).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
./scripts/with-print-queue.sh ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
