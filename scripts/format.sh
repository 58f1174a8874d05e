#!/usr/bin/env bash
# Applies .clang-format to the C++ sources; with --check only reports what is off.
set -euo pipefail
cd "$(dirname "$0")/.."
# third_party/ holds other projects' files as they ship them.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' ':!:third_party/*')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
