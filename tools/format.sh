#!/bin/sh
# Formats C++ files in place with clang-format in the project's style
# (.clang-format); with no file named, every C++ file git tracks.
#   sh tools/format.sh [FILE...]          formats the files
#   sh tools/format.sh --check [FILE...]  lists the files that would change
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
check=""
if [ "$1" = "--check" ]; then check=1; shift; fi
cf="$(command -v clang-format-14 || command -v clang-format)"
if [ $# -eq 0 ]; then
  cd "$root"
  set -- $(git ls-files '*.cpp' '*.h')
fi
status=0
for f in "$@"; do
  if [ -n "$check" ]; then
    if ! "$cf" --style="file:$root/.clang-format" "$f" | cmp -s - "$f"; then echo "$f"; status=1; fi
  else
    "$cf" --style="file:$root/.clang-format" -i "$f"
  fi
done
exit $status
