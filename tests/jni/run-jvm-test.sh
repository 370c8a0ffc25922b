#!/usr/bin/env bash
# Runs one Java bridge check in a real Java machine with its native-interface
# checks on, and fails on any warning the machine gives about the native code.
#   run-jvm-test.sh CLASS JAVA JAR NATIVE_LIB HOST_LIB ASSETS PRELOAD [JAVA ARGS...]
# PRELOAD is the sanitizer runtime of a sanitizer build, or "".
set -uo pipefail
run=$1 java=$2 jar=$3 native=$4 host=$5 assets=$6 preload=$7
shift 7

err=$(mktemp)
trap 'rm -f "$err"' EXIT
env_args=()
if [[ -n "$preload" ]]; then
  env_args=(LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:handle_segv=0:allow_user_segv_handler=1")
fi
out=$(env "${env_args[@]}" "$java" -Xcheck:jni -Xss4m -cp "$jar" \
  -Dlustrafel.native="$native" -Dlustrafel.host="$host" -Dlustrafel.assets="$assets" \
  "$@" "lustrafel.jnitest.$run" 2>"$err")
status=$?
echo "$out"
fail() {
  echo "run-jvm-test: $run: $*" >&2
  grep -v '^error: on line' "$err" | tail -n 40 >&2
  exit 1
}
[[ $status -eq 0 ]] || fail "the Java program ended with status $status"
if grep -E 'WARNING in native method|FATAL ERROR in native method|AddressSanitizer|runtime error:' "$err" >/dev/null; then
  fail "the Java machine or a sanitizer complained about the native code"
fi
expected=$(sed -n 's/^expected-error-lines //p' <<<"$out")
if [[ -n "$expected" ]]; then
  got=$(grep -c '^error: on line' "$err")
  [[ $got -eq $expected ]] || fail "$got parse error lines, expected $expected"
fi
echo "run-jvm-test: $run passed"
