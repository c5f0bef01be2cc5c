#!/bin/sh
# The purchase statistics' last-row click on a million receipt lines with
# the address space limited as a small machine would (ulimit -v 700000 KiB).
# usage: last_under_ulimit.sh BUILD_DIR DB_PATH [KIB]
build=${1:?build dir}; db=${2:?database}; kib=${3:-700000}
# A failure shows the error box, which waits for a click: ended after 120 s.
( ulimit -v "$kib"; exec timeout 120 "$build/bench/tovarnia/bench_statbuy_last" --db "$db" --once )
rc=$?
echo "exit code $rc under ulimit -v $kib"
exit $rc
