#!/usr/bin/env bash
# Installs the build into a scratch root: exactly the program, its manual page, the three
# completion scripts and the copyright file land in their places; the installed program edits
# lines on a terminal; the page renders without warnings and lists every command with the about
# text the program's own help shows; and bash-completion's loader finds the bash script where
# it is installed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 program=$2
root=$scratch/root

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
expect_same "the installed files" "$(<"$(dirname "$0")/installed_files.txt")" "$(installed_files "$root")"
[[ -x $root/usr/bin/trelk-controller ]] || fail "the program is not executable"

# The installed program edits lines on a terminal: Tab completes "hel" to "help".
if command -v script >/dev/null; then
    shown=$(printf 'hel\t\rquit\r' | TERM=xterm timeout 20 \
        script -qec "$(printf %q "$root/usr/bin/trelk-controller")" /dev/null) ||
        fail "the installed shell failed on a terminal: $shown"
    [[ $shown == *"trelk> help"$'\r'* ]] ||
        fail "the installed shell does not edit lines on a terminal: $shown"
fi

page=$root/usr/share/man/man1/trelk-controller.1
if command -v man >/dev/null; then
    MANWIDTH=250 MANPAGER=cat man --warnings -l "$page" >"$scratch/page" 2>"$scratch/warnings"
else
    groff -ww -mandoc -Tutf8 -P-cbou -rLL=250n "$page" >"$scratch/page" 2>"$scratch/warnings"
fi
[[ ! -s $scratch/warnings ]] || fail "the manual page renders with warnings: $(<"$scratch/warnings")"

mapfile -t rows < <(command_rows "$program")
commands=0
for row in "${rows[@]}"; do
    name=${row%%$'\t'*} about=${row#*$'\t'}
    [[ $name == help ]] && tag="help [COMMAND]" || tag=$name
    ((++commands))
    awk -v tag="       $tag" 'index($0 " ", tag " ") == 1 { found = 1 } END { exit !found }' \
        "$scratch/page" || fail "the manual page lists no '$tag'"
    grep -qF "$about" "$scratch/page" || fail "the manual page lacks '$about'"
done
((commands == 12)) || fail "the program's help lists $commands command words, not 11 and help"
default=$("$program" --help | sed -n 's/.*--url <URL>.*\[default: \(.*\)\]$/\1/p')
grep -qF "The default is $default." "$scratch/page" || fail "the manual page lacks the default URL"
for heading in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS SHELL "EXIT STATUS" EXAMPLES; do
    grep -qx "$heading" "$scratch/page" || fail "the manual page has no $heading section"
done

loader=/usr/share/bash-completion/bash_completion
if [[ -r $loader ]]; then
    registered=$(XDG_DATA_DIRS=$root/usr/share bash --norc --noprofile -c \
        "source $loader; __load_completion trelk-controller; complete -p trelk-controller")
    [[ $registered == *"-F _trelk_controller trelk-controller" ]] ||
        fail "bash-completion does not load the installed script: $registered"
fi
echo "installed files, manual page and completion loading: ok"
