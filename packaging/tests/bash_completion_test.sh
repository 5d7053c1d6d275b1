#!/usr/bin/env bash
# Runs the generated bash completion in a bare bash (no bash-completion helpers): for an empty
# word it offers exactly the command words of the program's own help, "mon" completes to the
# three Monero commands, and options and option values get what they should.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
script=$1 program=$2

# What the script offers when the last of the words is being completed.
offers() {
    bash --norc --noprofile -c 'source "$0"
        COMP_WORDS=(trelk-controller "$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _trelk_controller
        echo "${COMPREPLY[*]}"' "$script" "$@"
}

words=$(command_rows "$program" | cut -f1 | paste -sd' ')
targets=$(command_rows "$program" | cut -f1 | grep -vx help | paste -sd' ')
[[ -n $words ]] || fail "the program's help lists no commands"

expect_same "the offer for an empty word" "$words" "$(offers '')"
expect_same "the offer for 'mon'" "monero-balance monero-address monero-seed" "$(offers mon)"
expect_same "the offer for '-'" "--url -h --help" "$(offers -)"
expect_same "the offer after --url" "" "$(offers --url '')"
expect_same "the offer after --url=" "" "$(offers --url = '')"
expect_same "the offer after a URL" "$words" "$(offers --url http://127.0.0.1:9944 '')"
expect_same "the offer after a split URL" "peer-id" "$(offers --url = http : //127.0.0.1 : 9944 pe)"
expect_same "the offer for '--' after a URL" "--help" "$(offers --url http://127.0.0.1:9944 --)"
expect_same "the offer after a command" "" "$(offers peer-id '')"
expect_same "the offer for '-' after a command" "-h --help" "$(offers peer-id -)"
expect_same "the offer after help" "$targets" "$(offers help '')"
expect_same "the offer for 'reg' after help" "registration-status" "$(offers help reg)"
expect_same "the offer for an unknown prefix" "" "$(offers xyz)"
echo "bash completion: ok"
