#!/usr/bin/env bash
# The benchmark (`make bench`): builds a release ridedov in its own build folder, writes the
# measured game folders with the fixture builder, and prints for each save the median wall
# time, the peak resident memory, the floor (cat of the save file and of the report's own
# output to /dev/null, timed in the same run) with the ratio to it, and the instructions that
# callgrind counts, in all and per event. Then it says whether each target is met.
#
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_RUNS (timed runs per
# command, default 21).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
runs=${BENCH_RUNS:-21}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DRIDEDOV_BENCH=ON >/dev/null
if ! cmake --build "$build" --target ridedov ridedov-map bench-inputs bench-timer >/dev/null; then
  echo "bench: the build failed; see:" \
    "cmake --build $build --target ridedov ridedov-map bench-inputs bench-timer" >&2
  exit 1
fi
ridedov=$build/ridedov
map=$build/ridedov-map
timer=$build/bench/bench-timer

# callgrind counts instructions whatever the machine's load; install it when it is missing.
if ! command -v valgrind >/dev/null && command -v apt-get >/dev/null && [ "$(id -u)" = 0 ]; then
  apt-get install -y -qq valgrind >/dev/null 2>&1 || true
fi
have_valgrind=no
command -v valgrind >/dev/null && have_valgrind=yes

games=$build/bench-games
rm -rf "$games"
"$build/bench/bench-inputs" "$games"

# case name, arguments, events
cases=(
  "typical|1|60"
  "largest|1 x|32767"
  "tenth|1 x|3277"
  "empty|1 x|0"
)

declare -A wall peak floor_wall save_bytes out_bytes instructions
for entry in "${cases[@]}"; do
  IFS='|' read -r name args events <<<"$entry"
  dir=$games/$name
  read -r -a arg_list <<<"$args"
  (cd "$dir" && "$ridedov" "${arg_list[@]}" >"$games/$name.out")
  save_bytes[$name]=$(stat -c %s "$dir/SAVES/RXSAVE1.SAV")
  out_bytes[$name]=$(stat -c %s "$games/$name.out")
  # ridedov and its floor in turn, so that both meet the same load on the machine.
  {
    read -r run_wall run_peak
    read -r cat_wall _
  } < <("$timer" "$runs" "$dir" "$ridedov" "${arg_list[@]}" -- \
    cat SAVES/RXSAVE1.SAV "$games/$name.out")
  wall[$name]=$run_wall
  peak[$name]=$run_peak
  floor_wall[$name]=$cat_wall
  instructions[$name]=
  if [ "$have_valgrind" = yes ]; then
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$games/$name.callgrind" \
      "$ridedov" "${arg_list[@]}" >/dev/null 2>"$games/$name.valgrind.log")
    instructions[$name]=$(awk '/^summary:/ { print $2 }' "$games/$name.callgrind")
  fi
done

# Arithmetic on the measured numbers.
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
met() { awk "BEGIN { exit !($1) }" && echo "met" || echo "NOT met"; }

echo "ridedov benchmark: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- |
  sed 's/^ *//'), median of $runs runs"
echo
printf '| %-8s | %6s | %10s | %10s | %8s | %8s | %6s | %8s | %12s | %11s |\n' save events \
  "save bytes" "out bytes" "wall ms" "floor ms" ratio "peak KB" instructions "instr/event"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' ---------- -------: -----------: -----------: \
  ---------: ---------: -------: ---------: -------------: ------------:
for entry in "${cases[@]}"; do
  IFS='|' read -r name args events <<<"$entry"
  total=${instructions[$name]:-n/a}
  per_event=n/a
  # Per event: above the empty save's count, which is the start-up every run pays.
  if [ -n "${instructions[$name]}" ] && [ "$events" -gt 0 ]; then
    per_event=$(calc "%.0f" "(${instructions[$name]} - ${instructions[empty]}) / $events")
  fi
  printf '| %-8s | %6s | %10s | %10s | %8s | %8s | %6s | %8s | %12s | %11s |\n' "$name" \
    "$events" "${save_bytes[$name]}" "${out_bytes[$name]}" \
    "$(calc "%.2f" "${wall[$name]} / 1000")" "$(calc "%.2f" "${floor_wall[$name]} / 1000")" \
    "$(calc "%.2f" "${wall[$name]} / ${floor_wall[$name]}")" "${peak[$name]}" "$total" \
    "$per_event"
done
echo
echo "typical, plain mode; largest, tenth and empty in verbose mode (\"ridedov 1 x\")."
echo

typical_ratio=$(calc "%.2f" "${wall[typical]} / ${floor_wall[typical]}")
largest_ratio=$(calc "%.2f" "${wall[largest]} / ${floor_wall[largest]}")
growth=$(calc "%.2f" "${wall[largest]} / ${wall[tenth]}")
# The same ratio without the start-up that every run pays, the empty save's wall time.
growth_net=$(calc "%.2f" "(${wall[largest]} - ${wall[empty]}) / (${wall[tenth]} - ${wall[empty]})")
memory_limit=$(calc "%.0f" "${peak[empty]} * 1.10 + ${save_bytes[largest]} / 1024")

echo "Targets:"
echo "  typical within 1.5x its floor: ${typical_ratio}x, $(met "$typical_ratio <= 1.5")"
echo "  largest within 5x its floor: ${largest_ratio}x, $(met "$largest_ratio <= 5")"
# Growth is judged without the start-up every run pays, which the tenth would otherwise carry
# in a larger share than the whole.
echo "  tenth 8 to 12 times faster than largest, the start-up every run pays (the empty save's" \
  "${wall[empty]} us) taken off both: ${growth_net}x, $(met "$growth_net >= 8 && $growth_net <= 12")"
echo "    with the start-up left in: ${growth}x"
if [ -n "${instructions[largest]}" ]; then
  growth_instructions=$(calc "%.2f" \
    "(${instructions[largest]} - ${instructions[empty]}) / (${instructions[tenth]} - ${instructions[empty]})")
  echo "    in instructions, the empty save's taken off both: ${growth_instructions}x"
fi
echo "  largest peak memory at most the empty save's + 10% + the save's size" \
  "(${memory_limit} KB): ${peak[largest]} KB, $(met "${peak[largest]} <= $memory_limit")"

# ridedov-map on the same saves, its JSON and its page, each timed in turn with ridedov's own
# runs on the same save: the verbose report, which like the JSON shows every record, and the
# plain one, the listing both views show. The map also draws and labels every place, so its
# work per event is counted above the "places" save (the same places, no events).
echo
echo "ridedov-map, against ridedov on the same save:"
echo
declare -A map_wall map_peak map_out map_instructions
map_kinds=(verbose plain json html)
map_command() {
  case $1 in
    verbose) command=("$ridedov" 1 x) ;;
    plain) command=("$ridedov" 1) ;;
    *) command=("$map" --format "$1" 1) ;;
  esac
}
for name in largest tenth places; do
  dir=$games/$name
  {
    read -r map_wall[$name.verbose] map_peak[$name.verbose]
    read -r map_wall[$name.plain] map_peak[$name.plain]
    read -r map_wall[$name.json] map_peak[$name.json]
    read -r map_wall[$name.html] map_peak[$name.html]
  } < <("$timer" "$runs" "$dir" "$ridedov" 1 x -- "$ridedov" 1 -- "$map" --format json 1 -- \
    "$map" --format html 1)
  for kind in "${map_kinds[@]}"; do
    map_command "$kind"
    (cd "$dir" && "${command[@]}" >"$games/$name.$kind.out")
    map_out[$name.$kind]=$(stat -c %s "$games/$name.$kind.out")
    map_instructions[$name.$kind]=
    if [ "$have_valgrind" = yes ]; then
      (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$games/$name.$kind.callgrind" \
        "${command[@]}" >/dev/null 2>"$games/$name.$kind.valgrind.log")
      map_instructions[$name.$kind]=$(awk '/^summary:/ { print $2 }' "$games/$name.$kind.callgrind")
    fi
  done
done

printf '| %-8s | %6s | %-25s | %10s | %8s | %10s | %8s | %8s | %12s | %11s |\n' save events \
  command "out bytes" "wall ms" "x verbose" "x plain" "peak KB" instructions "instr/event"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' ---------- -------: --------------------------- \
  -----------: ---------: -----------: ---------: ---------: -------------: ------------:
for name in largest tenth places; do
  events=0
  [ "$name" = places ] || IFS='|' read -r _ _ events <<<"$(printf '%s\n' "${cases[@]}" | grep "^$name|")"
  for kind in "${map_kinds[@]}"; do
    case $kind in
      verbose) label="ridedov 1 x" ;;
      plain) label="ridedov 1" ;;
      *) label="ridedov-map --format $kind" ;;
    esac
    total=${map_instructions[$name.$kind]:-n/a}
    per_event=n/a
    if [ -n "${map_instructions[$name.$kind]}" ] && [ "$events" -gt 0 ]; then
      per_event=$(calc "%.0f" \
        "(${map_instructions[$name.$kind]} - ${map_instructions[places.$kind]}) / $events")
    fi
    printf '| %-8s | %6s | %-25s | %10s | %8s | %10s | %8s | %8s | %12s | %11s |\n' "$name" \
      "$events" "$label" "${map_out[$name.$kind]}" \
      "$(calc "%.2f" "${map_wall[$name.$kind]} / 1000")" \
      "$(calc "%.2f" "${map_wall[$name.$kind]} / ${map_wall[$name.verbose]}")" \
      "$(calc "%.2f" "${map_wall[$name.$kind]} / ${map_wall[$name.plain]}")" \
      "${map_peak[$name.$kind]}" "$total" "$per_event"
  done
done
echo
echo "Targets for ridedov-map:"
for kind in json html; do
  ratio=$(calc "%.2f" "${map_wall[largest.$kind]} / ${map_wall[largest.verbose]}")
  echo "  --format $kind on the largest save within 5x ridedov's verbose report of it:" \
    "${ratio}x, $(met "$ratio <= 5")"
  if [ -n "${map_instructions[largest.$kind]}" ]; then
    growth_map=$(calc "%.2f" "(${map_instructions[largest.$kind]} - ${map_instructions[places.$kind]}) / (${map_instructions[tenth.$kind]} - ${map_instructions[places.$kind]})")
    echo "    linear in the events: the largest save (10x the tenth's events) takes" \
      "${growth_map}x the tenth's instructions above the places save's," \
      "$(met "$growth_map >= 9 && $growth_map <= 11")"
  fi
done
