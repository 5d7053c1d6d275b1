#!/usr/bin/env bash
# Starts the daemon stand-in on a free loopback port, runs every command once against it,
# shows what each printed, and stops the stand-in.
set -euo pipefail
build=${1:-build/dev}
controller=$build/src/trelk-controller
standin=$build/tools/standin/trelk-standin

coproc STANDIN { exec "$standin"; }
trap 'kill "$STANDIN_PID" 2>/dev/null || true' EXIT
read -r url <&"${STANDIN[0]}"
echo "daemon stand-in at $url"

# The command words, as the program itself lists them.
commands=$("$controller" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF && $1 != "help" { print $1 }')
for command in $commands; do
    echo
    echo "\$ trelk-controller --url $url $command"
    "$controller" --url "$url" "$command"
done

echo
echo "\$ printf 'peer-id\\nactive-connections\\nquit\\n' | trelk-controller --url $url"
printf 'peer-id\nactive-connections\nquit\n' | "$controller" --url "$url"
