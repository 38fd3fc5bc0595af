#!/usr/bin/env bash
# The checks CI runs beside the normal build and tests:
#   1. the windowless libraries' test programs built with AddressSanitizer + UBSan (gcc,
#      -DVELKORA_SANITIZE=ON) and run with ctest;
#   2. every libFuzzer target of the tree built with clang (-DVELKORA_FUZZ=ON) and run for about
#      FUZZ_SECONDS (default 20) on its seed corpus; a crash, a leak, a time-out or running out of
#      memory fails the check.
# Each step prints its time. Usage:
#   tools/ci-checks.sh BUILD_FOLDER        (the sanitizer build goes to BUILD_FOLDER/sanitize, the
#                                           fuzz build to BUILD_FOLDER/fuzz)
# Environment: FUZZ_SECONDS, JOBS (default: the number of cores), CI_CHECKS_SKIP ("sanitize" or
# "fuzz" to leave one part out).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-20}
skip=${CI_CHECKS_SKIP:-}
# -O1 with line tables: quick to build, fast enough to run, readable sanitizer stack traces.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
       "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

total_start=$SECONDS
step_start=$SECONDS
step() {
  step_start=$SECONDS
  echo "=== ci-checks: $*"
}
done_step() {
  echo "=== ci-checks: $* took $((SECONDS - step_start)) s"
}

# The test programs of the libraries that need no window (the foundation, the driver, value
# formatting, the virtual meter, the layout streams, the report engine and its builder, the
# parameter list, the exchange session, the options, the selections) with the staged descriptions
# their tests read, and the folders of those tests.
sanitize_targets=(common_tests description_tests meterlink_tests valfmt_tests metersim_core_tests
                  metersim_tests layoutstream_tests report_tests reportbuilder_tests
                  paramlist_tests session_tests options_tests selection_tests velkora_descriptions)
sanitize_test_dirs=(common meterlink valfmt tools/metersim velkora/core/layouts/stream
                    velkora/core/report velkora/core/paramlist velkora/core/session
                    velkora/core/options velkora/core/selection)

if [[ " $skip " != *" sanitize "* ]]; then
  san=$out/sanitize
  step "configure the sanitizer build ($san)"
  cmake -S "$source" -B "$san" -G Ninja "${flags[@]}" \
    -DVELKORA_SANITIZE=ON -DVELKORA_TESTS=ON -DVELKORA_BENCHMARKS=OFF -DVELKORA_FUZZ=OFF \
    "${launcher[@]}" >/dev/null
  done_step "configure (sanitizers)"

  step "build ${sanitize_targets[*]}"
  cmake --build "$san" -j "$jobs" --target "${sanitize_targets[@]}"
  done_step "build (sanitizers)"

  step "run the tests under AddressSanitizer + UBSan"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  # Leaks are reported by the fuzz targets; Qt keeps a few objects until exit on purpose.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  failed=0
  for dir in "${sanitize_test_dirs[@]}"; do
    ctest --test-dir "$san/$dir" --output-on-failure -j "$jobs" --timeout 600 || failed=1
  done
  done_step "tests (sanitizers)"
  if [ $failed -ne 0 ]; then
    echo "=== ci-checks: sanitizer tests FAILED" >&2
    exit 1
  fi
fi

if [[ " $skip " != *" fuzz "* ]]; then
  fz=$out/fuzz
  step "configure the fuzz build ($fz)"
  CC=clang CXX=clang++ cmake -S "$source" -B "$fz" -G Ninja "${flags[@]}" \
    -DVELKORA_FUZZ=ON -DVELKORA_TESTS=OFF -DVELKORA_BENCHMARKS=OFF -DVELKORA_SANITIZE=OFF \
    "${launcher[@]}" >/dev/null
  done_step "configure (fuzz)"

  # Every fuzz target: the executables named *_fuzz the build knows.
  mapfile -t fuzz_targets < <(cmake --build "$fz" --target help | sed -n 's/^\([a-z0-9_]*_fuzz\):.*/\1/p' | sort -u)
  if [ ${#fuzz_targets[@]} -eq 0 ]; then
    echo "=== ci-checks: no fuzz target found" >&2
    exit 1
  fi
  step "build ${fuzz_targets[*]}"
  cmake --build "$fz" -j "$jobs" --target "${fuzz_targets[@]}"
  done_step "build (fuzz)"

  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  unset ASAN_OPTIONS UBSAN_OPTIONS
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  failed=0
  for target in "${fuzz_targets[@]}"; do
    binary=$(find "$fz" -type f -executable -name "$target" -not -path '*/CMakeFiles/*' | head -n 1)
    # Seeds and dictionary live beside the target's sources: fuzz/seeds/<name>, fuzz/<name>.dict.
    folder=$source/${binary#"$fz"/}
    folder=$(dirname "$folder")
    name=${target%_fuzz}
    seeds=$folder/seeds/$name
    step "fuzz $target for ${fuzz_seconds} s (seeds: ${seeds#"$source"/})"
    if [ ! -d "$seeds" ]; then
      echo "=== ci-checks: $target has no seed corpus in ${seeds#"$source"/}" >&2
      failed=1
      continue
    fi
    dict=()
    [ -f "$folder/$name.dict" ] && dict=(-dict="$folder/$name.dict")
    mkdir -p "$work/$name"
    if ! "$binary" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$out/fuzz-$name-" "${dict[@]}" \
        "$work/$name" "$seeds" > "$work/$name.log" 2>&1; then
      tail -n 60 "$work/$name.log"
      echo "=== ci-checks: $target FAILED (the input is kept as $out/fuzz-$name-*)" >&2
      failed=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    done_step "$target (${runs:-?} inputs)"
  done
  if [ $failed -ne 0 ]; then
    exit 1
  fi
fi

echo "=== ci-checks: passed in $((SECONDS - total_start)) s"
