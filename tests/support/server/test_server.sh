#!/usr/bin/env bash
# test_server.sh PROBE CLIENT: a test served by PROBE's test server reports as
# the same test run by itself (qdlTestServerProbe.cpp does what QMFX_PROBE says).
set -u
probe=$(realpath "$1") client=$(realpath "$2")
dir=$(mktemp -d "${TMPDIR:-/tmp}/qmfx-server-test.XXXXXX")
dir=$(cd "$dir" && pwd -P)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
failures=0
check() { # check TEXT COMMAND...
  local text=$1; shift
  if ! "$@"; then echo "FAIL: $text"; failures=$((failures + 1)); fi
}

mkfifo "$dir/ready"
QMFX_TEST_SERVE="$dir/$(basename "$probe").sock" "$probe" </dev/null >"$dir/ready" 2>"$dir/server.log" &
server=$!
exec 3<"$dir/ready"
read -r -t 120 -u 3 line || { echo "FAIL: the server did not start"; cat "$dir/server.log"; exit 1; }

# run MODE [served|alone]: sets out and status
run() {
  local servers=$dir
  [ "${2:-served}" = served ] || servers=
  out=$(cd "$dir" && QMFX_TEST_SERVERS=$servers QMFX_PROBE=$1 QMFX_PROBE_VAR="value of $1" \
        "$client" "$probe" --gtest_filter=Probe.Act 2>&1)
  status=$?
}

run report
check "a served test runs in the server's child: $out" grep -qx "ppid=$server" <<<"$out"
check "with the client's working folder: $out" grep -qx "cwd=$dir" <<<"$out"
check "and environment: $out" grep -qx "var=value of report" <<<"$out"
asan=$(sed -n 's/^asan=//p' <<<"$out")

# The same outcome served and alone; where the outcome is the test's own, the expected one.
cases=("report 0" "exit:3 3" "exit:0 0" "fail 1" "signal:6 -" "signal:11 -" "signal:15 143" "signal:2 130" "signal:3 -")
[ "$asan" = 1 ] && cases+=("leak -")
for c in "${cases[@]}"; do
  mode=${c% *} expected=${c#* }
  run "$mode" alone
  alone=$status
  run "$mode" served
  check "$mode: served $status, alone $alone" [ "$status" = "$alone" ]
  if [ "$expected" = - ]; then
    check "$mode fails" [ "$status" != 0 ]
  else
    check "$mode: status $status, expected $expected" [ "$status" = "$expected" ]
  fi
  [ "$mode" != leak ] || check "the leak is reported" grep -q "LeakSanitizer" <<<"$out"
done

# Started otherwise than the server: the program runs by itself.
out=$(cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:verbosity=0" QMFX_TEST_SERVERS=$dir QMFX_PROBE=report \
      "$client" "$probe" --gtest_filter=Probe.Act 2>&1)
status=$?
check "other sanitizer options: status $status" [ "$status" = 0 ]
check "other sanitizer options run alone: $out" grep -q "^ppid=" <<<"$out"
check "not in the server: $out" bash -c '! grep -qx "ppid=$0" <<<"$1"' "$server" "$out"

# A client stopped during its test stops the test.
mkfifo "$dir/waiting"
(cd "$dir" && QMFX_TEST_SERVERS=$dir QMFX_PROBE=wait exec "$client" "$probe" --gtest_filter=Probe.Act \
   >"$dir/waiting" 2>/dev/null) &
waiter=$!
child=
while read -r -t 120 line <&4; do
  case $line in pid=*) child=${line#pid=}; break ;; esac
done 4<"$dir/waiting"
check "the waiting test started" [ -n "$child" ]
kill -KILL "$waiter"
wait "$waiter" 2>/dev/null
[ -z "$child" ] || check "its process ended with the client" timeout 60 tail --pid="$child" -f /dev/null

run report
check "the server serves on: $out" grep -qx "ppid=$server" <<<"$out"
if [ "$failures" != 0 ]; then
  echo "server log:"; cat "$dir/server.log"
  exit 1
fi
echo "all cases passed"
