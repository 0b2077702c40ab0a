#!/usr/bin/env bash
# The benchmark (`make bench`): builds a release ridedov and ridedov-map of the commit checked
# out (a copy of HEAD from git archive, so that uncommitted work in the tree is not measured
# under the commit's name) in its own build folder, writes the measured game folders with the
# fixture builder, and measures, in one run:
#   - each save's report against its floor (cat of the save file and of the report's own output
#     to /dev/null), wall times in interleaved rounds, every command once a round;
#   - ridedov-map's JSON, page and SVG against ridedov's reports of the same saves;
#   - the instructions each command takes under valgrind's callgrind, which the machine's load
#     does not change;
#   - the page in headless Chromium, by its own marks: the board's time on the demo and on the
#     largest save, read first and read again, and its longest main-thread task while a folder
#     is read;
#   - the processor time an idle ridedov-map --watch takes with 100,000 files in SAVES;
#   - the route's ordering of stops (bench-route), its time and how near the best order it comes.
# A wall-time figure is the median over all rounds of the figure within each round (a ratio of
# two runs a few milliseconds apart, which meet the same load). The rounds run in batches one
# after the other; a verdict holds only when the median of every batch falls on the same side
# of the target, and is "too close to call" when the machine's load moved it across during the
# run.
# Peak memory and instructions are judged as measured.
#
# It writes every table and verdict to one file, bench/results.md, naming the commit measured,
# and touches no other tracked file. Its last line says whether every target was met; it exits
# 1 when one was missed. A measurement that fails (a build, a timeout, an empty figure, a page
# that never shows its board) ends it with status 2 and a message that says so, and nothing is
# written.
#
#   scripts/bench.sh --readme   measures nothing: copies bench/results.md into the README
#                               between its bench markers (`make bench-readme`)
#
# It installs nothing on the system. For the page's figures it installs the browser suite's npm
# packages (tests/web/package-lock.json) into its own build folder, and says so first. A missing
# tool is named and its figures are skipped.
#
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_RESULTS (the file to
# write, default bench/results.md), BENCH_BATCH
# (rounds per batch, default 15), BENCH_BATCHES (default 9), BENCH_PAGE_RUNS (default 5),
# BENCH_IDLE_SECONDS (how long each idle watch is measured, default 10), BENCH_ROUTE_RUNS (runs
# of bench-route, default 5), BENCH_TREE (1 to measure the working tree as it is, uncommitted
# changes and all).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
case $build in /*) ;; *) build=$root/$build ;; esac
default_results=$root/bench/results.md
results=${BENCH_RESULTS:-$default_results}
batch=${BENCH_BATCH:-15}
batches=${BENCH_BATCHES:-9}
page_runs=${BENCH_PAGE_RUNS:-5}
idle_seconds=${BENCH_IDLE_SECONDS:-10}
route_runs=${BENCH_ROUTE_RUNS:-5}

# The README quotes bench/results.md whole, between its markers.
copy_into_readme() {
  local file=$root/bench/results.md
  grep -q '^<!-- bench results: begin' "$root/README.md" || {
    echo "bench: the README has no bench markers" >&2
    exit 2
  }
  awk -v file="$file" '
    /^<!-- bench results: begin/ {
      print
      while ((getline line < file) > 0) {
        if (line ~ /^# /) continue  # the title; the sections sit below the README section
        sub(/^## /, "### ", line)
        print line
      }
      skip = 1
      next
    }
    /^<!-- bench results: end/ { skip = 0 }
    !skip { print }
  ' "$root/README.md" >"$root/README.md.new"
  mv "$root/README.md.new" "$root/README.md"
  echo "bench: README.md now quotes bench/results.md"
}
if [ "${1:-}" = --readme ]; then
  copy_into_readme
  exit 0
fi

note() { echo "bench: $*" >&2; }
# A measurement that failed: no figure stands for it, so nothing is written.
fail() {
  echo "bench: MEASUREMENT FAILED: $*" >&2
  echo "bench: nothing written; $(basename "$results") keeps its last run" >&2
  exit 2
}
trap 'fail "line $LINENO of scripts/bench.sh: a command failed (status $?)"' ERR
[[ "$route_runs" =~ ^[1-9][0-9]*$ ]] || fail "BENCH_ROUTE_RUNS is '$route_runs', not a count of runs"

# What the figures need beyond the compiler, said before anything is built or installed.
have_valgrind=yes
if ! command -v valgrind >/dev/null; then
  have_valgrind=no
  note "valgrind is not installed: the instruction counts are skipped (apt-get install valgrind)"
fi
page_missing=()
command -v em++ >/dev/null || page_missing+=(emscripten)
[ -e /usr/share/nodejs/acorn/package.json ] || page_missing+=(node-acorn)
command -v node >/dev/null || page_missing+=(nodejs)
command -v npm >/dev/null || page_missing+=(npm)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] ||
  page_missing+=(chromium)
have_page=yes
node_dir=$build/node
if [ ${#page_missing[@]} -gt 0 ]; then
  have_page=no
  note "the page's figures are skipped: missing ${page_missing[*]}" \
    "(apt-get install $(printf '%s\n' "${page_missing[@]}" | sort -u | tr '\n' ' ' | sed 's/ $//'))"
elif [ ! -d "$node_dir/node_modules/playwright-core" ] ||
  ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json"; then
  note "installing the browser suite's npm packages (tests/web/package-lock.json) into" \
    "$node_dir with npm ci, to drive the chromium on PATH for the page's figures;" \
    "no browser is downloaded, nothing outside that folder is touched"
fi

# What is measured: a copy of HEAD, made again when HEAD moves; outside git, the tree itself.
mkdir -p "$build"
source=$root
commit=unknown
dirty=no
if full=$(git -C "$root" rev-parse HEAD 2>/dev/null); then
  commit=${full:0:12}
  [ -z "$(git -C "$root" status --porcelain -- . ':!bench/results.md' ':!README.md')" ] || dirty=yes
fi
if [ "$commit" != unknown ] && [ "${BENCH_TREE:-0}" = 1 ]; then
  [ "$dirty" = no ] || commit="$commit with uncommitted changes"
elif [ "$commit" != unknown ]; then
  source=$build/source
  if [ "$(cat "$source/.bench-commit" 2>/dev/null)" != "$full" ]; then
    rm -rf "$source"
    mkdir -p "$source"
    git -C "$root" archive "$full" | tar -x -C "$source"
    echo "$full" >"$source/.bench-commit"
  fi
  [ "$dirty" = no ] || note "measuring commit $commit; the tree's uncommitted changes are not measured"
fi

# A build folder configured from another source (the tree, or the copy) is configured afresh.
fresh_cache() {
  local home
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$home" ] && [ "$home" != "$source" ]; then
    note "$1 was configured from $home: configuring it afresh from $source"
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}
fresh_cache "$build"
fresh_cache "$build/web"

log=$build/bench-build.log
targets=(ridedov ridedov-map bench-inputs bench-fixture bench-timer bench-route)
if ! { cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DRIDEDOV_BENCH=ON && cmake --build "$build" --target "${targets[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  fail "the build failed (its log: $log)"
fi
ridedov=$build/ridedov
map=$build/ridedov-map
timer=$build/bench/bench-timer

page_file=$build/web/ridedov.html
if [ "$have_page" = yes ]; then
  if ! WEB_BUILD=$build/web bash "$source/scripts/web.sh" >"$build/bench-web.log" 2>&1; then
    cat "$build/bench-web.log" >&2
    fail "the page's build failed"
  fi
  if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    mkdir -p "$node_dir"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
    (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund \
      --loglevel=error >/dev/null) || fail "npm ci of the browser suite's packages failed"
  fi
fi

games=$build/bench-games
rm -rf "$games"
"$build/bench/bench-inputs" "$games"
"$build/bench/bench-fixture" "$source/demo/demo.fixture" "$games/demo"

# --- Statistics over the rounds of a timer's samples ("round command wall cpu peak" lines).
# round_stat FILE EXPR: the median over all rounds of EXPR, in which w[c] is command c's wall
# time in that round and p[c] its peak memory; then the lowest and the highest median of EXPR
# within one batch of rounds; then the number of rounds. The batches are run one after the
# other, so their medians differ as the machine's load changes during the run.
round_stat() {
  awk -v expr="$2" -v batch="$batch" '
    { W[$1, $2] = $3; P[$1, $2] = $5; if ($1 + 1 > n) n = $1 + 1; if ($2 + 1 > m) m = $2 + 1 }
    END {
      lowest = ""; highest = ""
      for (r = 0; r < n; r++) {
        for (c = 0; c < m; c++) { w[c] = W[r, c]; p[c] = P[r, c] }
        x = value(expr)
        all[r] = x
        in_batch[r % batch] = x
        if ((r + 1) % batch == 0 || r == n - 1) {
          b = median(in_batch, r % batch + 1)
          if (lowest == "" || b < lowest) lowest = b
          if (highest == "" || b > highest) highest = b
          delete in_batch
        }
      }
      printf "%.6g %.6g %.6g %d\n", median(all, n), lowest, highest, n
    }
    function median(a, k,   i, j, t, s) {
      for (i = 0; i < k; i++) s[i] = a[i]
      for (i = 1; i < k; i++) { t = s[i]; for (j = i; j > 0 && s[j - 1] > t; j--) s[j] = s[j - 1]; s[j] = t }
      return s[int(k / 2)]
    }
    # The expressions this script uses, by name: awk has no eval.
    function value(e) {
      if (e == "typical") return w[0] / w[1]
      if (e == "largest") return w[2] / w[3]
      if (e == "growth") return (w[2] - w[8]) / (w[4] - w[8])
      if (e ~ /^w[0-9]+$/) return w[substr(e, 2) + 0]
      if (e ~ /^p[0-9]+$/) return p[substr(e, 2) + 0]
      if (e ~ /^r[0-9]+\/[0-9]+$/) {
        split(substr(e, 2), k, "/")
        return w[k[1] + 0] / w[k[2] + 0]
      }
      print "bench: unknown figure " e > "/dev/stderr"
      exit 2
    }
  ' "$1"
}

# verdict LO HI MIN MAX: met when [LO, HI] (the lowest and highest batch median) lies within
# [MIN, MAX], NOT met when it lies wholly outside, else too close to call: the load moved the
# figure across the target during the run. MIN or MAX may be "-" for no bound.
verdict() {
  awk -v lo="$1" -v hi="$2" -v min="$3" -v max="$4" 'BEGIN {
    inside = (min == "-" || lo >= min + 0) && (max == "-" || hi <= max + 0)
    outside = (min != "-" && hi < min + 0) || (max != "-" && lo > max + 0)
    print inside ? "met" : outside ? "NOT met" : "too close to call"
  }'
}

# measure SAMPLES TIMER-ARGS: runs the timer for $batches batches of $batch rounds, appending
# every sample to SAMPLES with its round counted from the first batch.
measure() {
  local samples=$1 done_rounds=0 b
  shift
  : >"$samples"
  for ((b = 0; b < batches; b++)); do
    "$timer" "$batch" "$@" | awk -v base="$done_rounds" '{ $1 += base; print }' >>"$samples" ||
      fail "the timer failed in batch $((b + 1)) of $(basename "$samples" .samples)"
    done_rounds=$((done_rounds + batch))
  done
  [ -s "$samples" ] || fail "the timer wrote no sample for $(basename "$samples" .samples)"
}

# callgrind's count of the instructions a command takes, in folder DIR: instructions DIR CMD...
instructions() {
  local dir=$1 out
  shift
  [ "$have_valgrind" = yes ] || return 0
  out=$(mktemp "$games/callgrind.XXXXXX")
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null \
    2>"$out.log") || fail "callgrind failed on $* (its log: $out.log)"
  awk '/^summary:/ { n = $2 } END { if (n == "") exit 1; print n }' "$out" ||
    fail "callgrind counted no instructions for $*"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# --- ridedov against its floor.
# case name, arguments, events
cases=(
  "typical|1|60"
  "largest|1 x|32767"
  "tenth|1 x|3277"
  "empty|1 x|0"
  "places|1 x|0"
)
declare -A save_bytes out_bytes instr
timer_args=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name args events <<<"$entry"
  dir=$games/$name
  read -r -a arg_list <<<"$args"
  (cd "$dir" && "$ridedov" "${arg_list[@]}" >"$games/$name.out")
  save_bytes[$name]=$(stat -c %s "$dir/SAVES/RXSAVE1.SAV")
  out_bytes[$name]=$(stat -c %s "$games/$name.out")
  [ ${#timer_args[@]} -eq 0 ] || timer_args+=(--)
  timer_args+=("$dir" "$ridedov" "${arg_list[@]}" -- "$dir" cat SAVES/RXSAVE1.SAV "$games/$name.out")
  instr[$name]=$(instructions "$dir" "$ridedov" "${arg_list[@]}")
done
# Commands: 0 typical, 1 its floor, 2 largest, 3 its floor, 4 tenth, 5 its floor, 6 empty, 7 its floor,
# 8 places (the largest's 420 places, no event), 9 its floor.
report_samples=$games/report.samples
measure "$report_samples" "${timer_args[@]}"

# --- ridedov-map against ridedov on the same saves: the verbose report, which like the JSON
# shows every record, and the plain one, the listing the views show. The map also draws and
# labels every place, so its work per event is counted above the "places" save (the same
# places, no events).
map_saves=(largest tenth places)
map_kinds=(verbose plain json html svg)
kinds=${#map_kinds[@]}
map_command() {
  case $1 in
    verbose) command=("$ridedov" 1 x) ;;
    plain) command=("$ridedov" 1) ;;
    *) command=("$map" --format "$1" 1) ;;
  esac
}
declare -A map_out map_instr
timer_args=()
for name in "${map_saves[@]}"; do
  dir=$games/$name
  for kind in "${map_kinds[@]}"; do
    map_command "$kind"
    (cd "$dir" && "${command[@]}" >"$games/$name.$kind.out")
    map_out[$name.$kind]=$(stat -c %s "$games/$name.$kind.out")
    [ ${#timer_args[@]} -eq 0 ] || timer_args+=(--)
    timer_args+=("$dir" "${command[@]}")
    if [ "$name.$kind" = largest.verbose ]; then
      map_instr[$name.$kind]=${instr[largest]}
    else
      map_instr[$name.$kind]=$(instructions "$dir" "${command[@]}")
    fi
  done
done
# Command index of save s (0 largest, 1 tenth, 2 places) and kind k (0 verbose ... 4 svg): 5s+k.
map_samples=$games/map.samples
measure "$map_samples" "${timer_args[@]}"

# --- The route: each run of bench-route prints, for each count of random stops, the median time
# of its orderings; how far the search comes above the exact order from 13 to 18 stops; and the
# time to route every place of the location table. Its own verdict (its status) is not used:
# the figures are judged below, a time by the lowest and the highest of the runs' figures.
route_counts=(8 12 13 16 18 50 100 200 300 420)
declare -A route_ms route_method
route_table_ms=()
route_mean=0
route_worst=0
number_re='^[0-9]+([.][0-9]+)?$'
for ((run = 0; run < route_runs; run++)); do
  status=0
  route_out=$("$build/bench/bench-route" 2>"$games/route.err") || status=$?
  # 1 is a target missed, which the verdicts below say; anything else is a failure.
  [ "$status" -le 1 ] ||
    fail "bench-route ended with status $status: $(head -c 300 "$games/route.err")"
  [ ! -s "$games/route.err" ] || fail "bench-route: $(head -c 300 "$games/route.err")"
  for n in "${route_counts[@]}"; do
    read -r method ms _ < <(awk -v n="$n" '$1 == "|" && $2 == n { print $4, $6 }' <<<"$route_out")
    [[ "${ms:-}" =~ $number_re ]] || fail "bench-route printed no time for $n stops"
    route_ms[$n.$run]=$ms
    route_method[$n]=$method
  done
  quality=$(sed -nE 's/^13 to 18 stops, ([0-9]+) cases: ([0-9.]+)% above the best on average, ([0-9.]+)% at most$/\1 \2 \3/p' <<<"$route_out")
  read -r route_cases mean worst _ <<<"$quality"
  [[ "${worst:-}" =~ $number_re ]] || fail "bench-route printed no comparison with the best order"
  route_mean=$(calc "%.3f" "($mean > $route_mean ? $mean : $route_mean)")
  route_worst=$(calc "%.3f" "($worst > $route_worst ? $worst : $route_worst)")
  table=$(sed -nE 's/^420 places, ([0-9]+) tasks: ([0-9]+) stops \(([0-9]+) second visits\) in ([0-9.]+) ms$/\1 \2 \3 \4/p' <<<"$route_out")
  read -r route_tasks route_stops route_again ms _ <<<"$table"
  [[ "${ms:-}" =~ $number_re ]] || fail "bench-route printed no time for every place of the table"
  route_table_ms+=("$ms")
done
# spread VALUE...: the median, the lowest and the highest.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# --- The page, in headless Chromium, by its own marks (bench/page.mjs says which).
if [ "$have_page" = yes ]; then
  page_line=$(node "$source/bench/page.mjs" "$node_dir" "$page_file" "$page_runs" "$games/demo" \
    "$games/largest") || fail "the page's figures (bench/page.mjs; its message is above)"
  read -r page_bytes demo_board demo_task largest_board largest_task board_ratio board_ratio_lo \
    board_ratio_hi task task_lo task_hi act act_lo act_hi act_task act_task_lo act_task_hi \
    again_board again_task rest <<<"$page_line"
  [[ -n "$again_task" && -z "$rest" && "$page_line" =~ ^[0-9.\ ]+$ ]] ||
    fail "bench/page.mjs printed \"$page_line\", not its nineteen figures"
fi

# --- An idle watch: the typical save among 100,000 other files in SAVES, nothing changing. Its
# processor time (user and system, from /proc/PID/stat) over $idle_seconds seconds, once it has
# written the page, at each interval.
idle_files=100000
idle_intervals=(1 0.2)
declare -A idle_cpu
idle_dir=$games/idle
mkdir -p "$idle_dir/SAVES"
cp "$games/typical/SAVES/RXSAVE1.SAV" "$idle_dir/SAVES/"
cp "$games/typical/"*.lst "$idle_dir/"
(cd "$idle_dir/SAVES" && seq -f "NOTE%06g.TXT" "$idle_files" | xargs touch)
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
for interval in "${idle_intervals[@]}"; do
  rm -f "$idle_dir/watch.out"
  "$map" -C "$idle_dir" --watch --interval "$interval" -o "$idle_dir/q.html" \
    >"$idle_dir/watch.out" 2>&1 &
  watch_pid=$!
  for ((i = 0; i < 600; i++)); do
    grep -q ' -> ' "$idle_dir/watch.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q ' -> ' "$idle_dir/watch.out" ||
    fail "the idle watch at --interval $interval wrote no page within 60 s: $(head -c 300 "$idle_dir/watch.out")"
  sleep 1 # the look that follows its own write
  before=$(cpu_ticks "$watch_pid") || fail "the idle watch at --interval $interval ended early"
  sleep "$idle_seconds"
  after=$(cpu_ticks "$watch_pid") || fail "the idle watch at --interval $interval ended early"
  kill -TERM "$watch_pid"
  wait "$watch_pid" || true
  idle_cpu[$interval]=$(calc "%.4f" "($after - $before) / $ticks / $idle_seconds")
done
rm -rf "$idle_dir/SAVES"

# --- The tables and verdicts, into one file.
stat_of() { round_stat "$1" "$2"; }
ms() { calc "%.2f" "$1 / 1000"; }
missed=()
undecided=()
judged=0
judge() { # judge DESCRIPTION VERDICT
  judged=$((judged + 1))
  case $2 in
    "NOT met") missed+=("$1") ;;
    "too close to call") undecided+=("$1") ;;
  esac
}
figure_line() { # figure_line SAMPLES FIGURE MIN MAX TEXT: "TEXT: median (lo to hi, n rounds), verdict"
  local median lo hi n v stats
  stats=$(stat_of "$1" "$2") || fail "no figure $2 from $1"
  read -r median lo hi n <<<"$stats"
  [ -n "$hi" ] || fail "an empty figure $2 from $1"
  v=$(verdict "$lo" "$hi" "$3" "$4")
  judge "$5" "$v"
  echo "- $5: $(calc "%.2f" "$median")x (medians of $batches batches $(calc "%.2f" "$lo") to $(calc "%.2f" "$hi"), $n rounds), $v"
}
# page_line LO HI MAX NAME TEXT: a page figure over its loads (lowest, highest) against its
# most; NAME is the verdict's in the summary, TEXT the line's, the loads and verdict after it.
page_line() {
  local v
  v=$(verdict "$1" "$2" - "$3")
  judge "$4" "$v"
  echo "- $5 (loads $1 to $2), $v"
}

instr_line() { # instr_line VALUE MIN MAX TEXT
  local v
  v=$(verdict "$1" "$1" "$2" "$3")
  judge "$4" "$v"
  echo "- $4: $(calc "%.2f" "$1")x, $v"
}

{
  echo "# Benchmark results"
  echo
  echo "Written by \`make bench\` (\`scripts/bench.sh\`) from one run of commit $commit"
  echo "on $(date -u +%Y-%m-%d), on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo |
    cut -d: -f2- | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo "Wall times are medians over $((batch * batches)) interleaved rounds; ratios are medians of"
  echo "the ratio within each round. A verdict holds when the median of each of the $batches"
  echo "batches of rounds, run one after the other, falls on the same side of the target."
  echo "Instructions are counted by \`valgrind --tool=callgrind\` and do not depend on the"
  echo "machine's load."
  echo
  echo "## ridedov against its floor"
  echo
  echo "typical, plain report; largest, tenth, empty and places (the largest's 420 places and no"
  echo "event), verbose (\`ridedov 1 x\`). The floor is"
  echo "\`cat\` of the save file and of the report's own output to /dev/null, in the same rounds."
  echo
  printf '| %-8s | %6s | %10s | %10s | %8s | %8s | %6s | %8s | %12s | %11s |\n' save events \
    "save bytes" "out bytes" "wall ms" "floor ms" ratio "peak KB" instructions "instr/event"
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' ---------- -------: -----------: -----------: \
    ---------: ---------: -------: ---------: -------------: ------------:
  index=0
  declare -A peak
  for entry in "${cases[@]}"; do
    IFS='|' read -r name _ events <<<"$entry"
    read -r wall _ <<<"$(stat_of "$report_samples" "w$index")"
    read -r floor _ <<<"$(stat_of "$report_samples" "w$((index + 1))")"
    read -r ratio _ <<<"$(stat_of "$report_samples" "r$index/$((index + 1))")"
    read -r peak[$name] _ <<<"$(stat_of "$report_samples" "p$index")"
    total=${instr[$name]:-n/a}
    per_event=n/a
    if [ -n "${instr[$name]}" ] && [ "$events" -gt 0 ]; then
      per_event=$(calc "%.0f" "(${instr[$name]} - ${instr[empty]}) / $events")
    fi
    printf '| %-8s | %6s | %10s | %10s | %8s | %8s | %6s | %8s | %12s | %11s |\n' "$name" \
      "$events" "${save_bytes[$name]}" "${out_bytes[$name]}" "$(ms "$wall")" "$(ms "$floor")" \
      "$(calc "%.2f" "$ratio")" "${peak[$name]}" "$total" "$per_event"
    index=$((index + 2))
  done
  echo
  echo "## ridedov-map against ridedov on the same save"
  echo
  echo "The places save holds the largest's 420 places and no event: the map's work per event is"
  echo "counted above it."
  echo
  printf '| %-8s | %6s | %-25s | %10s | %8s | %10s | %8s | %8s | %12s | %11s |\n' save events \
    command "out bytes" "wall ms" "x verbose" "x plain" "peak KB" instructions "instr/event"
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' ---------- -------: --------------------------- \
    -----------: ---------: -----------: ---------: ---------: -------------: ------------:
  s=0
  for name in "${map_saves[@]}"; do
    case $name in largest) events=32767 ;; tenth) events=3277 ;; *) events=0 ;; esac
    k=0
    for kind in "${map_kinds[@]}"; do
      case $kind in
        verbose) label="ridedov 1 x" ;;
        plain) label="ridedov 1" ;;
        *) label="ridedov-map --format $kind" ;;
      esac
      c=$((kinds * s + k))
      read -r wall _ <<<"$(stat_of "$map_samples" "w$c")"
      read -r x_verbose _ <<<"$(stat_of "$map_samples" "r$c/$((kinds * s))")"
      read -r x_plain _ <<<"$(stat_of "$map_samples" "r$c/$((kinds * s + 1))")"
      read -r map_peak _ <<<"$(stat_of "$map_samples" "p$c")"
      total=${map_instr[$name.$kind]:-n/a}
      per_event=n/a
      if [ -n "${map_instr[$name.$kind]}" ] && [ "$events" -gt 0 ]; then
        per_event=$(calc "%.0f" \
          "(${map_instr[$name.$kind]} - ${map_instr[places.$kind]}) / $events")
      fi
      printf '| %-8s | %6s | %-25s | %10s | %8s | %10s | %8s | %8s | %12s | %11s |\n' "$name" \
        "$events" "$label" "${map_out[$name.$kind]}" "$(ms "$wall")" \
        "$(calc "%.2f" "$x_verbose")" "$(calc "%.2f" "$x_plain")" "$map_peak" "$total" \
        "$per_event"
      k=$((k + 1))
    done
    s=$((s + 1))
  done
  echo
  echo "## The page"
  echo
  if [ "$have_page" = yes ]; then
    echo "The page built from the same commit ($((page_bytes / 1024)) KB), in headless Chromium, given the"
    echo "demo's folder, then the largest save's, then the largest save's again (the page compares it"
    echo "with the visit before), each in a fresh page of one browser profile, $page_runs times. By the"
    echo "page's own marks, from the folder given ('ridedov-folder') to the frame that shows its board"
    echo "('ridedov-board'); the longest main-thread task (the Long Tasks API) from the folder given"
    echo "until the map is drawn or offered and the visit kept or compared (0: none over 50 ms, the"
    echo "shortest the API reports). Medians of the $page_runs loads."
    echo
    printf '| %-13s | %8s | %16s |\n' folder "board ms" "longest task ms"
    printf '|%s|%s|%s|\n' --------------- ---------: -----------------:
    printf '| %-13s | %8s | %16s |\n' demo "$demo_board" "$demo_task"
    printf '| %-13s | %8s | %16s |\n' largest "$largest_board" "$largest_task"
    printf '| %-13s | %8s | %16s |\n' "largest again" "$again_board" "$again_task"
    echo
    echo "On the largest save, the list sorted by item, a filter chip pressed and a search typed, one"
    echo "after another: the slowest, from the action to the frame that shows its rows"
    echo "('ridedov-list'), and the longest task while they ran, medians of the $page_runs loads: $act ms"
    echo "and $act_task ms."
  else
    echo "Not measured: missing ${page_missing[*]}."
  fi
  echo
  echo "## The route"
  echo
  echo "\`bench-route\`, run $route_runs times. Each run orders random stops in a box the size of the map,"
  echo "some deliveries waiting on their pick-ups: each count's time is the median of its orderings"
  echo "in the run; here the median of the runs' figures, and the lowest and the highest. From 13 to"
  echo "18 stops the search's order is compared with the exact one; then every place of the location"
  echo "table is a stop, for $route_tasks tasks to pick up and deliver."
  echo
  printf '| %5s | %-6s | %9s | %9s | %9s |\n' stops method "median ms" "lowest" "highest"
  printf '|%s|%s|%s|%s|%s|\n' ------: -------- ----------: ----------: ----------:
  for n in "${route_counts[@]}"; do
    times=()
    for ((run = 0; run < route_runs; run++)); do times+=("${route_ms[$n.$run]}"); done
    read -r median lo hi <<<"$(spread "${times[@]}")"
    printf '| %5s | %-6s | %9s | %9s | %9s |\n' "$n" "${route_method[$n]}" "$median" "$lo" "$hi"
  done
  echo
  times=()
  for ((run = 0; run < route_runs; run++)); do times+=("${route_ms[200.$run]}"); done
  read -r median lo hi <<<"$(spread "${times[@]}")"
  v=$(verdict "$lo" "$hi" - 50)
  judge "the route of 200 stops under 50 ms" "$v"
  echo "- the route of 200 stops under 50 ms: $median ms (runs $lo to $hi), $v"
  read -r median lo hi <<<"$(spread "${route_table_ms[@]}")"
  v=$(verdict "$lo" "$hi" - 1000)
  judge "every place of the table a stop under 1 s" "$v"
  echo "- every place of the table a stop ($route_stops stops, $route_again of them second visits," \
    "for $route_tasks tasks) under 1 s: $median ms (runs $lo to $hi), $v"
  mean_v=$(verdict "$route_mean" "$route_mean" - 1)
  worst_v=$(verdict "$route_worst" "$route_worst" - 3)
  [ "$mean_v" = met ] && [ "$worst_v" = met ] && v=met || v="NOT met"
  judge "13 to 18 stops within 1% of the best order on average and 3% at most" "$v"
  echo "- 13 to 18 stops within 1% of the best order on average and never more than 3% above it:" \
    "$route_mean% on average, $route_worst% at most over $route_cases cases, $v"
  echo
  echo "## The idle watch"
  echo
  echo "\`ridedov-map --watch\` on the typical save with $idle_files other files in SAVES, nothing"
  echo "changing: its processor time (user and system) over $idle_seconds seconds, as a share of one core."
  echo
  printf '| %-10s | %12s |\n' interval "core share"
  printf '|%s|%s|\n' ------------ -------------:
  for interval in "${idle_intervals[@]}"; do
    printf '| %-10s | %12s |\n' "$interval s" "$(calc "%.4f" "${idle_cpu[$interval]}")"
  done
  echo
  echo "## Targets"
  echo
  figure_line "$report_samples" typical - 1.5 "typical save within 1.5x its floor (wall)"
  figure_line "$report_samples" largest - 3 "largest save within 3x its floor (wall)"
  echo "  (the floor is the kernel's copying, which instructions do not count: wall time only)"
  figure_line "$report_samples" growth 8 12 \
    "tenth 8 to 12 times faster than the largest, the places save's run (the same 420 places, no event) taken off both (wall)"
  if [ -n "${instr[largest]}" ]; then
    instr_line "$(calc "%.4f" "(${instr[largest]} - ${instr[places]}) / (${instr[tenth]} - ${instr[places]})")" \
      8 12 "the tenth against the largest in instructions"
    for kind in verbose plain; do
      [ "$kind" = verbose ] && limit=60 label="ridedov 1 x" || limit=30 label="ridedov 1"
      millions=$(calc "%.1f" "${map_instr[largest.$kind]} / 1000000")
      v=$(verdict "$millions" "$millions" - "$limit")
      judge "$label on the largest save in at most $limit M instructions" "$v"
      echo "- $label on the largest save in at most $limit M instructions: $millions M, $v"
    done
  fi
  limit=$(calc "%.0f" "${peak[empty]} * 1.10 + ${save_bytes[largest]} / 1024")
  v=$(verdict "${peak[largest]}" "${peak[largest]}" - "$limit")
  judge "largest save's peak memory" "$v"
  echo "- largest save's peak memory at most the empty save's + 10% + the save's size" \
    "($limit KB): ${peak[largest]} KB, $v"
  for c in 2 3 4; do
    kind=${map_kinds[$c]}
    figure_line "$map_samples" "r$c/0" - 3 \
      "ridedov-map --format $kind on the largest save within 3x ridedov's verbose report (wall)"
    if [ -n "${map_instr[largest.$kind]}" ]; then
      instr_line "$(calc "%.4f" "${map_instr[largest.$kind]} / ${map_instr[largest.verbose]}")" \
        - 3 "ridedov-map --format $kind within 3x the verbose report in instructions"
      instr_line "$(calc "%.4f" "(${map_instr[largest.$kind]} - ${map_instr[places.$kind]}) / (${map_instr[tenth.$kind]} - ${map_instr[places.$kind]})")" \
        - 11 "--format $kind grows no faster than the events: the largest (10x the tenth's events) takes at most 11x the tenth's instructions above the places save's"
    fi
  done
  if [ "$have_page" = yes ]; then
    page_line "$board_ratio_lo" "$board_ratio_hi" 2 "the page's board on the largest save within 2x the demo's" \
      "the page's board on the largest save within 2x the demo's time in the same run: ${board_ratio}x"
    page_line "$task_lo" "$task_hi" 50 "no task of the page over 50 ms while a folder is read" \
      "no main-thread task of the page over 50 ms while a folder is read: the longest $task ms"
    page_line "$act_lo" "$act_hi" 100 "sorting, filtering or searching the largest save within 100 ms" \
      "sorting, filtering or searching the largest save shows its rows within 100 ms: the slowest $act ms"
    page_line "$act_task_lo" "$act_task_hi" 50 \
      "no task of the page over 50 ms while the list is sorted, filtered or searched" \
      "no main-thread task of the page over 50 ms while the largest save's list is sorted, filtered or searched: the longest $act_task ms"
  fi
  for interval in "${idle_intervals[@]}"; do
    v=$(verdict "${idle_cpu[$interval]}" "${idle_cpu[$interval]}" - 0.01)
    judge "idle watch at --interval $interval" "$v"
    echo "- an idle watch with $idle_files files in SAVES at --interval $interval under 1% of a core:" \
      "$(calc "%.2f" "${idle_cpu[$interval]} * 100")%, $v"
  done
  echo
  met=$((judged - ${#missed[@]} - ${#undecided[@]}))
  if [ ${#missed[@]} -gt 0 ]; then
    summary="bench: NOT met: ${#missed[@]} of $judged verdicts ($(printf '%s; ' "${missed[@]}" | sed 's/; $//'))"
  elif [ ${#undecided[@]} -eq 0 ]; then
    summary="bench: all $judged verdicts met"
  else
    summary="bench: $met of $judged verdicts met, none missed"
  fi
  if [ ${#undecided[@]} -gt 0 ]; then
    summary="$summary; too close to call at this load: $(printf '%s; ' "${undecided[@]}" | sed 's/; $//')"
  fi
  [ "$have_valgrind" = yes ] || summary="$summary; instructions not counted (no valgrind)"
  [ "$have_page" = yes ] || summary="$summary; the page not measured (missing ${page_missing[*]})"
  echo "$summary"
} >"$results.new"
mv "$results.new" "$results"

cat "$results"
echo "bench: written to $results"
tail -n 1 "$results"
trap - ERR
[ ${#missed[@]} -eq 0 ] || exit 1
