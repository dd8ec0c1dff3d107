# Sourced by the test command: runs named stages in the background, at most
# a given number at a time, each with its whole output in its own log file.
# It prints a line when a stage starts, one per stage when it ends (its
# result, its time, the processor time it took and what its log counts),
# and, while stages run, a line at least once a minute naming those running
# and for how long (STAGES_PROGRESS_SECONDS, default 60). A failed stage
# prints, after its line, what its failed tests printed and the end of its
# log.
#
#   . scripts/lib/stages.sh
#   stages_init build/logs 3        # log folder, stages at a time
#   stage native cmake --workflow --preset native
#   ...
#   stages_wait                     # returns 1 if any stage failed

stages_init() {
  stages_log_dir=$1
  stages_at_once=$2
  stages_running=()
  stages_failed=()
  stages_passed=()
  declare -gA stages_started=()
  stages_progress_every=${STAGES_PROGRESS_SECONDS:-60}
  stages_last_line=$(date +%s)
  mkdir -p "$stages_log_dir"
}

# m:ss of a number of seconds.
stages_duration() {
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

# One line: the stages running and how long each has run.
stages_progress() {
  local now entry name running=""
  now=$(date +%s)
  for entry in "${stages_running[@]}"; do
    name=${entry%%:*}
    running+="${running:+, }$name $(stages_duration $((now - ${stages_started[$name]})))"
  done
  printf '%-12s %s\n' "running" "$running"
  stages_last_line=$now
}

# stage NAME COMMAND...: starts COMMAND as stage NAME once a place is free.
stage() {
  local name=$1
  shift
  while [ ${#stages_running[@]} -ge "$stages_at_once" ]; do
    stages_reap_one
  done
  local log=$stages_log_dir/$name.log
  (
    start=$(date +%s)
    if "$@" >"$log" 2>&1 </dev/null; then status=0; else status=$?; fi
    # The processor time of all the stage ran (user and system), from the
    # second line of `times`: what the stage costs on a machine of its own.
    # (Written to a file: in a command substitution it would be the
    # substitution's own, with no children.)
    times >"$log.times"
    cpu=$(awk 'NR == 2 {
      for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
      printf "%d", total }' "$log.times")
    echo "$status $(($(date +%s) - start)) $cpu" >"$log.result"
    exit "$status"
  ) &
  stages_running+=("$name:$!")
  stages_started[$name]=$(date +%s)
  printf '%-12s started  (%s)\n' "$name" "$log"
  stages_last_line=$(date +%s)
}

# Waits for the first running stage to end (any of them, not the oldest, so
# that a short stage frees its place at once) and reports it.
stages_reap_one() {
  local finished=-1 i
  # Polled each second rather than with wait -n, which cannot time out: the
  # progress line is due even while no stage ends.
  while :; do
    for i in "${!stages_running[@]}"; do
      if ! kill -0 "${stages_running[$i]#*:}" 2>/dev/null; then
        finished=$i
        break
      fi
    done
    [ "$finished" -ge 0 ] && break
    if [ $(($(date +%s) - stages_last_line)) -ge "$stages_progress_every" ]; then
      stages_progress
    fi
    sleep 1
  done
  local name=${stages_running[$finished]%%:*} pid=${stages_running[$finished]#*:}
  wait "$pid" 2>/dev/null || true
  unset "stages_running[$finished]"
  stages_running=("${stages_running[@]}")
  stages_report "$name"
}

stages_wait() {
  while [ ${#stages_running[@]} -gt 0 ]; do
    stages_reap_one
  done
  [ ${#stages_failed[@]} -eq 0 ]
}

stages_report() {
  local name=$1 log=$stages_log_dir/$1.log status seconds cpu
  read -r status seconds cpu <"$log.result" 2>/dev/null || {
    status=1
    seconds=0
    cpu=0
  }
  local result=passed
  if [ "$status" -ne 0 ]; then
    result=FAILED
    stages_failed+=("$name")
  else
    stages_passed+=("$name")
  fi
  printf '%-12s %-6s %3dm%02ds (processors %3dm%02ds)  %s  (%s)\n' "$name" "$result" \
    $((seconds / 60)) $((seconds % 60)) $((cpu / 60)) $((cpu % 60)) "$(stages_counts "$log")" "$log"
  stages_last_line=$(date +%s)
  if [ "$status" -ne 0 ]; then
    stages_failed_tests_output "$log"
    echo "---- the end of $log:"
    tail -n 40 "$log"
    echo "----"
  fi
}

# Prints what each failed test printed, as ctest's --output-on-failure wrote
# it into the log: the end of a log names a failed test but not why it failed.
# At most 60 lines per test, 200 in all.
stages_failed_tests_output() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      showing = ($0 ~ /\*\*\*(Failed|Exception|Timeout)|Not Run/)
      shown = 0
      if (showing && total < 200) print "---- " $0
      next
    }
    /^ +Start +[0-9]+: / { showing = 0; next }
    /^(The following tests FAILED|Label Time Summary|[0-9]+% tests passed)/ { showing = 0 }
    showing && shown < 60 && total < 200 { print; shown++; total++ }
  ' "$1"
}

# What a stage's log counts, in a few words: the tests of each ctest run, the
# builds, the sources analysed, the fuzzing runs.
stages_counts() {
  local log=$1
  awk '
    /tests passed, .* tests failed out of/ {
      total += $NF; failed += $4; runs++
    }
    /The following tests did not run:/ { skipping = 1; next }
    skipping && /\(Skipped\)/ { skipped++; next }
    skipping && !/^[[:space:]]+[0-9]+ - / { skipping = 0 }
    /^\[[0-9]+\/[0-9]+\] / { step = $1 }
    /^all [0-9]+ builds built/ { builds = $2 }
    /^clang-tidy: [0-9]+ sources/ { tidy = $2 }
    /^clang-format: [0-9]+ sources/ { formatted = $2 }
    / executions, / { fuzzed += $2; targets++ }
    /^the same in every build: / { sequences = $(NF - 3) " sequences, " $(NF - 1) " operations alike" }
    END {
      out = ""
      if (runs) out = sprintf("%d tests, %d failed, %d skipped", total, failed, skipped)
      if (builds) out = out (out ? "; " : "") builds " builds"
      if (tidy) out = out (out ? "; " : "") tidy " sources analysed, " formatted " formatted"
      if (targets) out = out (out ? "; " : "") targets " targets, " fuzzed " executions"
      if (sequences) out = out (out ? "; " : "") sequences
      if (out == "" && step) out = "last build step " step
      print (out == "" ? "-" : out)
    }' "$log"
}
