#!/usr/bin/env bash
# missionkit's bash completion, as bash runs it on a command line being typed:
# a verb, an option, a world and a campaign of the folder named, a verb for
# help, files for an option that takes one, nothing for a number.
#   bash completion_test.sh path/to/missionkit.bash
set -u
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/w/sub"
touch "$work/w/ds.wld" "$work/w/dw.wld" "$work/w/ds.mis" "$work/w/dsc1.cmp" "$work/w/dsc2.cmp" \
      "$work/w/balance.cmp" "$work/w/pic.svg"
cd "$work"
failures=0

# expect "WORDS OF THE LINE" "EXPECTED REPLIES": the last word is the one completed.
expect() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _missionkit
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ "${got% }" != "$2" ]]; then
    echo "completing '$1': got '${got% }', expected '$2'" >&2
    failures=$((failures + 1))
  fi
}

expect "missionkit ch" "check"
expect "missionkit e" "explain export"
expect "missionkit --v" "--version"
expect "missionkit survey w ds --j" "--jobs --json"
expect "missionkit survey w ds --jo" "--jobs"
expect "missionkit render w ds --" "--campaign --help --output"
expect "missionkit check w " "ds dw"
expect "missionkit check w d" "ds dw"
expect "missionkit survey --seeds 0-9 w " "ds dw"
expect "missionkit explain w ds -3 4 " "c1 c2"
expect "missionkit explain w ds -3 " ""
expect "missionkit check " "w"
expect "missionkit check w/s" "w/sub"
expect "missionkit render w ds -o w/p" "w/pic.svg"
expect "missionkit survey w ds --mode " ""
expect "missionkit show w/ds." "w/ds.mis w/ds.wld"
expect "missionkit show w/ds.mis w/dw" "w/dw.wld"
expect "missionkit help ex" "explain export"
expect "missionkit nosuch " ""

if ((failures > 0)); then
  exit 1
fi
echo "missionkit's completion: every case completes as expected"
