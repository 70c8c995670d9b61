#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14) and runs every one of them at once
# for the given number of seconds (default 600), each from its committed
# corpus; new inputs go to a scratch corpus, findings to build/fuzz/findings.
# Prints one line per target: executions, seconds, executions per second,
# final corpus, findings.
#   fuzz/run_fuzzers.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
declare -A max_len=([theatre_data]=4096 [world_map]=66000 [sites]=16384 [ranges]=66000
                    [real_mission_file]=8192 [balance_file]=4096 [campaign_file]=8192
                    [losses_file]=4096 [whole_run]=12000 [world_yaml]=16384
                    [map_picture]=4096)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(theatre_data world_map sites ranges real_mission_file
                                     balance_file campaign_file losses_file whole_run world_yaml
                                     map_picture)

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DMISSIONGEN_FUZZ=ON > /dev/null
cmake --build build/fuzz -j "$(nproc)" > /dev/null
out=$PWD/build/fuzz/findings
mkdir -p "$out"
for t in "${targets[@]}"; do
  mkdir -p "$out/$t" "$out/corpus-$t"
  build/fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$t]}" -print_final_stats=1 -artifact_prefix="$out/$t/" \
    "$out/corpus-$t" "$PWD/fuzz/corpus/$t" < /dev/null > "$out/$t.log" 2>&1 &
done
wait || true
status=0
for t in "${targets[@]}"; do
  log=$out/$t.log
  runs=$(grep -oP 'stat::number_of_executed_units: \K\d+' "$log" || echo "?")
  per_second=$(grep -oP 'stat::average_exec_per_sec:\s+\K\d+' "$log" || echo "?")
  corpus=$(grep -oP 'corp: \K\S+' "$log" | tail -1)
  findings=$(find "$out/$t" -type f | wc -l)
  [ "$findings" -eq 0 ] || status=1
  echo "$t: $runs executions in $seconds s ($per_second/s), corpus $corpus, findings $findings"
done
exit $status
