#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/, writes their seed corpora with the project's
# own code, runs each target and reports per target its executions, coverage (libFuzzer's edge
# count "cov" and feature count "ft"), corpus size and findings.
#
#   scripts/fuzz.sh --runs N [TARGET...]      N executions each from the seeds alone, in a fresh
#                                             corpus, with a fixed random seed (the test command)
#   scripts/fuzz.sh --time SECONDS [TARGET...] each target for that long, growing its kept corpus
#                                             in build-fuzz/corpus/TARGET
#   --jobs J runs J targets at a time (default 1), at low priority.
#
# KALEIDRA_FUZZ_BUILD names another build folder, so a long run can go on beside the test command.
# Findings (crash-, leak-, timeout-, oom- files) are kept in build-fuzz/findings/TARGET/; any
# finding or failed run fails the script. The progress target's line also lists the grids and
# picture sizes its corpus reaches.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=""
amount=""
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs|--time) mode="$1"; amount="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ -z "$mode" ] || ! [[ "$amount" =~ ^[0-9]+$ ]] || ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh --runs N | --time SECONDS [--jobs J] [TARGET...]" >&2
  exit 2
fi

# Each target, its seed corpus and its dictionary (fuzz/dict/).
declare -A corpus=(
  [dibreader_memory]=bmp [dibreader_file]=bmp [imgreader]=imgreader [takeover]=takeover
  [cipher]=cipher [progress]=progress [profile]=profile
)
[ ${#targets[@]} -eq 0 ] && targets=(dibreader_memory dibreader_file imgreader takeover cipher progress profile)
for target in "${targets[@]}"; do
  [ -n "${corpus[$target]:-}" ] || { echo "unknown target $target" >&2; exit 2; }
done

scripts/install-deps.sh
build=${KALEIDRA_FUZZ_BUILD:-build-fuzz}
CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKALEIDRA_BUILD_APP=OFF -DKALEIDRA_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j 2 --target make_fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")
rm -rf "$build/seeds"
QT_QPA_PLATFORM=offscreen "$build/bin/make_fuzz_seeds" "$build/seeds"

# Progress files grow by 8 bytes a piece: room for grids beyond the seeds' 12 x 9.
declare -A extra=([progress]="-max_len=16384")
# Qt keeps caches across inputs (settings files by path, image format handlers), so that nearly
# every input of the targets reading through it would end in a scan of the whole heap for leaks,
# twenty times the input's own cost. The long runs leave that scan out for them; the fixed-count
# runs of the test command keep it.
if [ "$mode" = --time ]; then
  for target in cipher imgreader profile; do
    extra[$target]="${extra[$target]:-} -detect_leaks=0"
  done
fi
# Qt's readers warn about every damaged picture; the warnings would only slow the runs down.
export QT_LOGGING_RULES="*=false"

# The file targets write a file for every input: in memory, away from the disk of the builds.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

logs="$build/fuzz-logs"
mkdir -p "$logs"

run() {
  local target=$1 work
  local findings="$build/findings/$target"
  mkdir -p "$findings"
  local limit
  if [ "$mode" = --runs ]; then
    work=$(mktemp -d)
    limit="-runs=$amount -seed=1"
  else
    work="$build/corpus/$target"
    mkdir -p "$work"
    limit="-max_total_time=$amount"
  fi
  local status=0
  # An input is slow only where it would time out: on a machine busy with other work an input of
  # a second can take ten, which is no finding.
  # shellcheck disable=SC2086
  QT_QPA_PLATFORM=offscreen nice -n 19 "$build/bin/fuzz_$target" $limit ${extra[$target]:-} -timeout=30 \
    -report_slow_units=30 \
    -print_final_stats=1 -dict="fuzz/dict/${corpus[$target]}.dict" -artifact_prefix="$findings/" \
    "$work" "$build/seeds/${corpus[$target]}" >"$logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$logs/$target.status"
  if [ "$target" = progress ]; then
    KALEIDRA_FUZZ_REACHED=1 "$build/bin/fuzz_progress" -runs=0 "$work" "$build/seeds/progress" 2>/dev/null |
      grep '^progress ' >"$logs/progress.reached" || true
  fi
  ls "$work" | wc -l >"$logs/$target.corpus"
  [ "$mode" = --runs ] && rm -rf "$work"
  return 0
}

for target in "${targets[@]}"; do
  rm -rf "$logs/$target".* "$build/findings/$target"
done
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-18s %14s %8s %8s %8s %9s\n' target executions cov ft corpus findings
for target in "${targets[@]}"; do
  log="$logs/$target.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  status=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  count=$(find "$build/findings/$target" -type f | wc -l)
  printf '%-18s %14s %8s %8s %8s %9s\n' "$target" "${executions:-?}" "$(echo "$status" | awk '{print $2}')" \
    "$(echo "$status" | awk '{print $4}')" "$(cat "$logs/$target.corpus")" "$count"
  if [ "$(cat "$logs/$target.status")" != 0 ] || [ "$count" != 0 ] || [ -z "$executions" ]; then
    failed=1
    echo "  fuzz_$target failed: see $log and $build/findings/$target/" >&2
  fi
done
[ -s "$logs/progress.reached" ] && cat "$logs/progress.reached"
exit "$failed"
