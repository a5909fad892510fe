#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.hpp' '*.h')
bad=$(clang-format --dry-run $files 2>&1 | grep -oE '^[^:]+\.(cpp|hpp|h):' | sort -u || true)
if [ -n "$bad" ]; then
  printf 'Not formatted (run clang-format -i on them):\n%s\n' "$bad"
  exit 1
fi
echo "format: all $(echo "$files" | wc -w) files formatted"
