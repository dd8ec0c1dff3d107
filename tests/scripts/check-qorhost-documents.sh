#!/usr/bin/env bash
# Checks the bash completion and the manual page of qorhost as the build
# installs them, against the commands as qorhost's help gives them now:
# both are installed, both are what qorhost writes today, the completion
# offers every command, every option of each command and the words of the
# options that take one of a few, and the manual page renders without a
# warning and names every command and option.
# Usage: check-qorhost-documents.sh BUILD_DIR QORHOST
set -uo pipefail
build=${1:?usage: check-qorhost-documents.sh BUILD_DIR QORHOST}
qorhost=${2:?usage: check-qorhost-documents.sh BUILD_DIR QORHOST}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-qorhost-documents.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

prefix=$scratch/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  fail "cmake --install failed"
  exit 1
fi
completion=$prefix/share/bash-completion/completions/qorhost
manual=$prefix/share/man/man1/qorhost.1
for file in "$completion" "$manual"; do
  [ -s "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ "$failures" -eq 0 ] || exit 1
cmp -s "$completion" <("$qorhost" print-bash-completion) ||
  fail "the installed completion is not what qorhost writes now"
cmp -s "$manual" <("$qorhost" print-manual-page) ||
  fail "the installed manual page is not what qorhost writes now"

# The commands and options as the help lists them.
mapfile -t commands < <("$qorhost" --help | awk '/^Commands:/ { on = 1; next }
  on && /^  [a-z]/ { print $1; next } on && /^$/ { on = 0 }')
[ ${#commands[@]} -ge 8 ] || fail "the help lists ${#commands[@]} commands: ${commands[*]}"
options_of() {
  "$qorhost" help "$1" | grep -oE '^  (-[a-z],)?--[a-z-]+' | sed -E 's/^  (-[a-z],)?//'
}

# What the completion offers for a command line whose last word is being
# typed: complete WORD... (the last word may be "").
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _qorhost; printf "%s\n" "${COMPREPLY[@]}"' complete "$completion" "$@" | sort
}
offers() {
  local what=$1 word=$2
  shift 2
  complete_words "$@" | grep -qxF -- "$word" || fail "$what: \"$word\" is not offered"
}

for command in "${commands[@]}"; do
  offers "the commands" "$command" qorhost ""
  offers "help's command" "$command" qorhost help ""
  mapfile -t options < <(options_of "$command")
  [ ${#options[@]} -ge 2 ] || fail "$command: its help lists ${#options[@]} options"
  for option in "${options[@]}"; do
    offers "$command's options" "$option" qorhost "$command" "--"
  done
done
# Nothing is offered that the commands do not have.
extra=$(comm -13 <(printf '%s\n' "${commands[@]}" help --help --version | sort) \
  <(complete_words qorhost ""))
[ -z "$extra" ] || fail "the completion offers commands qorhost does not have: $extra"
extra=$(comm -13 <({ options_of render; echo -h; } | sort) <(complete_words qorhost render -))
[ -z "$extra" ] || fail "render's completion offers options it does not have: $extra"
# The words of a value that is one of a few, and files for a file.
[ "$(complete_words qorhost describe --format "" | tr '\n' ' ')" = "json text " ] ||
  fail "describe --format: not the words text and json"
[ "$(complete_words qorhost preview --sphere-texture s | tr '\n' ' ')" = "stripes " ] ||
  fail "preview --sphere-texture s: not the word stripes"
[ -z "$(complete_words qorhost render --power "")" ] || fail "render --power: a number is offered words"
touch "$scratch/scene-one.qsc"
[ "$(complete_words qorhost dump "$scratch/scene-o")" = "$scratch/scene-one.qsc" ] ||
  fail "dump FILE: the file name is not offered"

# The manual page: no warning from groff, every command and option named.
warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
text=$(groff -man -Tutf8 -P-c "$manual" 2>/dev/null | sed 's/.\x08//g')
for command in "${commands[@]}"; do
  grep -qF -- "qorhost $command " <<<"$text" || fail "the manual page has no command $command"
  while read -r option; do
    [ "$option" = --help ] && continue
    grep -qE -- "(^|[ ,])$option( |,|$)" <<<"$text" ||
      fail "the manual page does not name $command's $option"
  done < <(options_of "$command")
done
grep -qF "EXIT STATUS" <<<"$text" || fail "the manual page has no exit status"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "qorhost's completion and manual page: every check passed (${#commands[@]} commands)"
