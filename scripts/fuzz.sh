#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers: the "fuzz" preset) and runs each one for a short fixed time,
# starting from its seed inputs in tests/fuzz/corpus/<name>/. Fails when a
# target crashes or a sanitizer reports; the failing input is kept in
# build/fuzz/artifacts/.
#   FUZZ_SECONDS=N   run time of each target (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$(nproc)"

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
shopt -s nullglob
targets=("$out"/fuzzers/*_fuzz)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz.sh: no fuzz targets were built" >&2
  exit 1
fi
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  base=${name%_fuzz}
  work=$(mktemp -d)
  corpora=("$work")
  [[ -d tests/fuzz/corpus/$base ]] && corpora+=("tests/fuzz/corpus/$base")
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$out/artifacts/$name-")
  [[ -f tests/fuzz/$base.dict ]] && args+=(-dict="tests/fuzz/$base.dict")
  log="$out/logs/$name.log"
  echo "fuzz.sh: $name for ${seconds}s"
  if "$exe" "${args[@]}" "${corpora[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/fuzz.sh: $name /" || true
  else
    echo "fuzz.sh: $name FAILED (log: $log)" >&2
    tail -n 60 "$log" >&2
    status=1
  fi
  rm -rf "$work"
done
if [[ $status -eq 0 ]]; then echo "fuzz.sh: all targets ran ${seconds}s without a crash"; fi
exit $status
