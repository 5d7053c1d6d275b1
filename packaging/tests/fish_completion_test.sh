#!/usr/bin/env bash
# Runs the generated fish completion: the command words come with the about texts of the
# program's own help, and options and option values get what they should.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
script=$1 program=$2
command -v fish >/dev/null || skip "fish is not installed"

# What fish offers for the line, one "word<TAB>description" a line, sorted.
offers() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$script" "$1" | LC_ALL=C sort
}

rows=$(command_rows "$program" | LC_ALL=C sort)
[[ -n $rows ]] || fail "the program's help lists no commands"
monero=$(grep '^monero-' <<<"$rows")

expect_same "the offer for an empty word" "$rows" "$(offers 'trelk-controller ')"
expect_same "the offer for 'mon'" "$monero" "$(offers 'trelk-controller mon')"
expect_same "the offer after a URL" "$rows" "$(offers 'trelk-controller --url http://127.0.0.1:9944 ')"
expect_same "the offer after --url" "" "$(offers 'trelk-controller --url ')"
expect_same "the offer after a command" "" "$(offers 'trelk-controller peer-id ')"
expect_same "the offer after help" "$monero" "$(offers 'trelk-controller help mon')"
options=$(offers 'trelk-controller -' | cut -f1 | paste -sd' ')
expect_same "the options offered" "--help --url -h" "$options"
echo "fish completion: ok"
