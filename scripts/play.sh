#!/usr/bin/env bash
# Set up, build and run the game on the bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kestlow
exec build/release/app/kestlow "$@"
