#!/usr/bin/env bash
# The generated zsh completion is valid zsh, and compinit registers it for the program when it
# lies on the function path, as it does in the vendor directory.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
script=$1 program=$2
command -v zsh >/dev/null || skip "zsh is not installed"

zsh -n "$script" || fail "the zsh completion is not valid zsh"
cp "$script" "$scratch/"
registered=$(zsh -f -c 'fpath=($1 $fpath); autoload -Uz compinit; compinit -u -d $1/dump
    print -r -- $_comps[trelk-controller]' zsh "$scratch")
expect_same "the function compinit registers" "_trelk-controller" "$registered"

# The about texts of the program's own help, as _describe shows them.
while IFS=$'\t' read -r name about; do
    grep -qF "'$name:$about'" "$script" || fail "the zsh completion lacks '$name:$about'"
done < <(command_rows "$program")
echo "zsh completion: ok"
