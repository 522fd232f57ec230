#!/usr/bin/env bash
# Builds the table model, node, host engine and runner tests (and the host's file and thread
# services they stand on) with ThreadSanitizer and runs them: every race on the host's threads
# fails the run.
# Usage: scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# The tests that run several threads are made to: with ranges of a row or a byte, small tables
# and files are cut into many pieces.
status=0
for test in plovdex_model_tests plovdex_read_fault_tests plovdex_node_tests host_sys_test \
    host_engine_test runner_executor_tests runner_end_to_end_tests; do
    echo "== $test"
    if ! build/tsan/bin/$test --gtest_brief=1; then status=1; fi
done
exit $status
