#!/bin/sh
# Builds the libFuzzer targets in build-fuzz (clang, sanitizers) and runs
# each for a short, fixed time on its seed corpus. Findings (crash-*,
# timeout-*, leak-*) land in build-fuzz/findings/<target>/.
#   FUZZ_SECONDS  seconds per target (default 6)
#   FUZZ_JOBS     parallel build jobs (default 3)
set -e
cd "$(dirname "$0")/.."
SECONDS_PER=${FUZZ_SECONDS:-6}
JOBS=${FUZZ_JOBS:-3}
B=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $B -DQD_FUZZ=ON -DQD_BUILD_GUI=OFF -DQD_BUILD_TESTS=OFF \
  -DQD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build $B -j"$JOBS"
# max_len keeps inputs small (the driver's holds more than one batch of
# records, which the engine reads and parses on threads of their own);
# timeout is the bound on one input of that size.
TARGETS="ini texts expr drawing oldgeo dxf rit machine expand driver"
failed=""
for t in $TARGETS; do
  work="$B/corpus/$t"; out="$B/findings/$t"
  mkdir -p "$work" "$out"
  max_len=4096
  if [ "$t" = driver ]; then max_len=131072; fi
  echo "== fuzz_$t (${SECONDS_PER}s)"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$B/fuzz/fuzz_$t" "$work" "fuzz/corpus/$t" -max_total_time="$SECONDS_PER" \
      -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 -artifact_prefix="$out/" -print_final_stats=0 \
      >"$out/log.txt" 2>&1; then
    failed="$failed $t"
    tail -40 "$out/log.txt"
  else
    tail -1 "$out/log.txt"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzz findings in:$failed (see $B/findings/)"; exit 1
fi
echo "All fuzz targets ran clean."
