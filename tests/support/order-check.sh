#!/bin/bash
# Runs a Qt Test program's functions one at a time, then all of them in
# reverse and in shuffled order (by their names on the command line).
# Usage: order-check.sh PROGRAM [SEED]
prog=$1
seed=${2:-$$}
export QT_QPA_PLATFORM=offscreen
fns=$("$prog" -functions | sed 's/()$//')
status=0
for f in $fns; do
    "$prog" -silent "$f" >/tmp/order-check.$$ 2>&1 || { echo "ALONE FAILED: $f"; cat /tmp/order-check.$$; status=1; }
done
reversed=$(printf '%s\n' $fns | tac)
shuffled=$(printf '%s\n' $fns | shuf --random-source=<(yes "$seed") 2>/dev/null || printf '%s\n' $fns | shuf)
for order in reversed shuffled; do
    eval list=\$$order
    "$prog" -silent $list >/tmp/order-check.$$ 2>&1 || { echo "$order FAILED:" $list; grep -E 'FAIL|Loc' /tmp/order-check.$$; status=1; }
done
rm -f /tmp/order-check.$$
[ $status = 0 ] && echo "ok: $(basename "$prog") ($(echo $fns | wc -w) functions)"
exit $status
