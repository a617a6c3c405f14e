#!/bin/sh
# Runs two qdengine programs on the same random jobs and reports every seed
# where they disagree: the bytes of pp.nc (or whether one was written) and
# the exit code; differences on standard error alone are listed apart.
#
#   tools/compare_engines.sh [options] ENGINE_A ENGINE_B
#     -n N          seeds 1..N (default 500)
#     -s FIRST      first seed (default 1)
#     -g PROGRAM    the job generator (default build/bin/random_job)
#     -k FOLDER     keep the scratch folders there (default: a temporary one,
#                   removed at the end)
#     --own-motions, --no-inc-sign   passed to the generator
#
# The engine reads temp.pp beside itself and writes pp.nc there, so each
# engine is copied into a folder of its own, with a POST/ folder beside it
# when it has one. Exit code: 0 when every seed agrees on pp.nc and the exit
# code, 1 when some seed differs, 2 for a usage or set-up error.
set -u

count=500
first=1
gen=
keep=
genopts=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) count=$2; shift 2 ;;
    -s) first=$2; shift 2 ;;
    -g) gen=$2; shift 2 ;;
    -k) keep=$2; shift 2 ;;
    --own-motions | --no-inc-sign) genopts="$genopts $1"; shift ;;
    -*) echo "compare_engines: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 2 ]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
[ -n "$gen" ] || gen="$here/build/bin/random_job"
for f in "$1" "$2" "$gen"; do
  if [ ! -x "$f" ]; then echo "compare_engines: $f is not an executable" >&2; exit 2; fi
done

if [ -n "$keep" ]; then
  mkdir -p "$keep" || exit 2
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d) || exit 2
  trap 'rm -rf "$work"' EXIT
fi

# setup NAME ENGINE: the engine's own folder.
setup() {
  mkdir -p "$work/$1" || exit 2
  cp "$2" "$work/$1/qdengine" || exit 2
  if [ -d "$(dirname "$2")/POST" ]; then cp -r "$(dirname "$2")/POST" "$work/$1/" || exit 2; fi
}
setup a "$1"
setup b "$2"
mkdir -p "$work/jobs"

# run NAME SEED: one run; leaves pp.nc, stderr and the exit code in
# $work/NAME.out/SEED.*
run() {
  d="$work/$1"
  rm -f "$d/pp.nc" "$d/temp.pp" "$d/machine.qdp"
  cp "$work/jobs/temp.pp" "$work/jobs/machine.qdp" "$d/"
  (cd "$d" && timeout 60 ./qdengine >/dev/null 2>"$work/$1.raw")
  echo $? >"$work/$1.rc"
  # The engine's folder is named in some messages: one name for both.
  sed "s|$d/|ENGINE/|g" "$work/$1.raw" >"$work/$1.err"
  if [ -f "$d/pp.nc" ]; then mv "$d/pp.nc" "$work/$1.nc"; else rm -f "$work/$1.nc"; fi
}

same=0
differ=0
stderr_only=0
failed_both=0
seed=$first
last=$((first + count - 1))
while [ "$seed" -le "$last" ]; do
  # shellcheck disable=SC2086
  if ! "$gen" "$seed" "$work/jobs" $genopts; then
    echo "compare_engines: the generator failed on seed $seed" >&2
    exit 2
  fi
  run a "$seed"
  run b "$seed"
  rca=$(cat "$work/a.rc")
  rcb=$(cat "$work/b.rc")
  what=
  [ "$rca" = "$rcb" ] || what="exit $rca/$rcb"
  if [ -f "$work/a.nc" ] && [ -f "$work/b.nc" ]; then
    cmp -s "$work/a.nc" "$work/b.nc" || what="${what:+$what, }pp.nc differs"
  elif [ -f "$work/a.nc" ] || [ -f "$work/b.nc" ]; then
    what="${what:+$what, }pp.nc written by one only"
  fi
  if [ -n "$what" ]; then
    differ=$((differ + 1))
    echo "seed $seed: $what"
    if [ -n "$keep" ]; then
      mkdir -p "$work/differ/$seed"
      cp "$work/jobs/temp.pp" "$work/jobs/machine.qdp" "$work/differ/$seed/"
      for n in a b; do
        [ -f "$work/$n.nc" ] && cp "$work/$n.nc" "$work/differ/$seed/$n.nc"
        cp "$work/$n.err" "$work/differ/$seed/$n.err"
      done
    fi
  else
    same=$((same + 1))
    [ "$rca" = 0 ] || failed_both=$((failed_both + 1))
    if ! cmp -s "$work/a.err" "$work/b.err"; then
      stderr_only=$((stderr_only + 1))
      echo "seed $seed: standard error differs only" >>"$work/stderr-list"
    fi
  fi
  seed=$((seed + 1))
done

if [ -f "$work/stderr-list" ]; then cat "$work/stderr-list"; fi
echo "seeds $first..$last: $same the same ($failed_both of them failed in both), $differ differ;" \
  "$stderr_only with the same output differ on standard error"
[ "$differ" -eq 0 ]
