#!/bin/sh
# The layer rule, checked over the #include lines of every C++ file below
# ROOT (the files git knows there, tracked or new; every file outside a
# checkout, but the build folders):
# - each folder below is one layer, listed from the top down; a file
#   includes headers of its own folder or of a folder further down the list,
#   never one further up;
# - a quoted include names its file from ROOT, folder first;
# - only the ui/ and qt/ folders include Qt (<Q...>, <q....h>) or a header
#   of a ui/ or qt/ folder;
# - a plug-in (plugins/<name>/) includes only the plug-in header's folder
#   plugin_api/ and its own folder;
# - tests/, bench/, fuzz/ and tools/ may include anything.
#   sh tools/check_layers.sh [ROOT]
# Lists each include that breaks the rule, and each C++ file in a folder the
# list does not name, as "file:line: why", and exits 1; exits 0 when there
# is none.
layers="mainwindow/ui mainwindow/core app/ui app/files geometry/ui geometry services platform/qt engine platform plugin_api"
free="tests bench fuzz tools"

root="${1:-.}"
cd "$root" || exit 2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  files=$(find . \( -name 'build*' -o -name '.?*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi

printf '%s\n' $files | LC_ALL=C sort | awk -v layers="$layers" -v free="$free" '
function layer_of(path,    i, best) {
  best = ""
  for (i = 1; i <= nl; i++)
    if (index(path, L[i] "/") == 1 && length(L[i]) > length(best)) best = L[i]
  return best
}
function is_window(folder) { return folder ~ /(^|\/)(ui|qt)$/ }
function report(file, line, why) {
  printf "%s:%d: %s\n", file, line, why
  ++broken
}
BEGIN {
  nl = split(layers, L, " ")
  for (i = 1; i <= nl; i++) rank[L[i]] = i
  nf = split(free, F, " ")
  for (i = 1; i <= nf; i++) isfree[F[i]] = 1
}
{
  file = $0
  if (file == "") next
  top = file
  sub(/\/.*/, "", top)
  if (top in isfree) next
  plugin = ""
  if (file ~ /^plugins\/[^\/]+\//) {
    plugin = file
    sub(/\/[^\/]*$/, "", plugin)
    from = plugin
  } else {
    from = layer_of(file)
    if (from == "") {
      folder = file
      if (folder ~ /\//) sub(/\/[^\/]*$/, "", folder)
      else folder = "."
      report(file, 1, "the folder " folder "/ is not in the layer list")
      next
    }
  }
  n = 0
  while ((getline text < file) > 0) {
    ++n
    if (text !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
    name = text
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", name)
    if (substr(name, 1, 1) == "<") {
      sub(/>.*/, ">", name)
      if (!is_window(from) && (name ~ /^<Q[A-Za-z]/ || name ~ /^<q[a-z0-9_]*\.h>$/))
        report(file, n, name " is Qt, outside the ui/ and qt/ folders")
      continue
    }
    name = substr(name, 2)
    sub(/".*/, "", name)
    if (plugin != "") {
      if (index(name, "plugin_api/") != 1 && index(name, plugin "/") != 1)
        report(file, n, "\"" name "\": a plug-in includes only plugin_api/ and its own folder")
      continue
    }
    to = layer_of(name)
    if (to == "")
      report(file, n, "\"" name "\" does not name its folder, or names one not in the layer list")
    else if (is_window(to) && !is_window(from))
      report(file, n, "\"" name "\" is a header of " to "/, and " from "/ is no ui/ or qt/ folder")
    else if (rank[to] < rank[from])
      report(file, n, "\"" name "\" is in " to "/, above " from "/")
  }
  close(file)
}
END {
  if (broken) {
    printf "%d include(s) break the layer rule (tools/check_layers.sh)\n", broken > "/dev/stderr"
    exit 1
  }
}'
