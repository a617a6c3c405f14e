#!/bin/sh
# Formats C++ files in place with clang-format, each in the indent it is
# written in: two spaces by .clang-format, four by tools/clang-format-indent4.
#   sh tools/format.sh FILE...        formats the files
#   sh tools/format.sh --check FILE...  lists the files that would change
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
check=""
if [ "$1" = "--check" ]; then check=1; shift; fi
cf="$(command -v clang-format-14 || command -v clang-format)"
status=0
for f in "$@"; do
  # Four spaces when no line of the file is indented by two.
  ind=$(awk '/^  [^ ]/ { two = 1 } END { print two ? 2 : 4 }' "$f")
  if [ "$ind" = 4 ]; then style="file:$root/tools/clang-format-indent4"; else style="file:$root/.clang-format"; fi
  if [ -n "$check" ]; then
    if ! "$cf" --style="$style" "$f" | cmp -s - "$f"; then echo "$f"; status=1; fi
  else
    "$cf" --style="$style" -i "$f"
  fi
done
exit $status
