#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in its data folder.
# ./run.sh       the full edition
# ./run.sh demo  the demo edition
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quizdesk quizdesk_demo
program=quizdesk
[ "${1:-}" = demo ] && program=quizdesk_demo
cd build/bin
exec "./$program"
