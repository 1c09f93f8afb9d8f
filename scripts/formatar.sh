#!/usr/bin/env bash
# Formats the C++ sources with clang-format; with --verificar only checks and fails on a diff.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t arquivos < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#arquivos[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--verificar" ]; then
  clang-format --dry-run -Werror "${arquivos[@]}"
else
  clang-format -i "${arquivos[@]}"
fi
