#!/bin/sh
# The -wal file and the program's memory while another program writes:
# tovarnia idle at its main window (offscreen) on a copy of the demo
# warehouse, the sqlite3 shell inserting ROWS receipt lines in TXNS
# transactions (default 750,000 in 1,500). Prints the largest -wal size seen
# and tovarnia's resident memory at start and at the end.
# usage: wal_bound.sh BUILD_DIR [ROWS] [TXNS]
set -e
build=${1:?build dir}; rows=${2:-750000}; txns=${3:-1500}
dir=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$dir"' EXIT
"$build/tools/warehouse/make_warehouse" --db "$dir/zapasy.sqlite" --aliases "$dir/aliases.ini" >/dev/null
LOCALSQL_ALIASES="$dir/aliases.ini" QT_QPA_PLATFORM=offscreen "$build/tovarnia/tovarnia" &
pid=$!
rss() { awk '/^VmRSS:/ {print $2}' /proc/$pid/status; }
# Start-up is over when the resident size stops changing.
prev=0; cur=$(rss)
while [ "$cur" != "$prev" ]; do sleep 1; prev=$cur; cur=$(rss); done
start=$cur
per=$((rows / txns))
i=0
{
  while [ $i -lt $txns ]; do
    echo "BEGIN; WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < $per)"
    echo " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) SELECT 1, 1 + k % 80, k, 1.25, 0 FROM n; COMMIT;"
    i=$((i + 1))
  done
} > "$dir/writes.sql"
sqlite3 "$dir/zapasy.sqlite" < "$dir/writes.sql" &
writer=$!
largest=0
while kill -0 $writer 2>/dev/null; do
  s=$(stat -c %s "$dir/zapasy.sqlite-wal" 2>/dev/null || echo 0)
  [ "$s" -gt "$largest" ] && largest=$s
  [ -n "$ROWS_DEBUG" ] && echo "wal $s"; sleep 0.05
done
wait $writer
s=$(stat -c %s "$dir/zapasy.sqlite-wal" 2>/dev/null || echo 0)
[ "$s" -gt "$largest" ] && largest=$s
sleep 1
end=$(rss)
echo "rows $rows in $txns transactions: largest -wal $((largest / 1024)) KiB (bound 16384 KiB);" \
     "tovarnia RSS at start $((start / 1024)) MB, at the end $((end / 1024)) MB ($(((end - start) / 1024)) MB, bound 64)"
kill -0 $pid 2>/dev/null || { echo "tovarnia ended"; exit 1; }
