#!/usr/bin/env bash
# The controller side by side with what an operator would otherwise run (curl, and jq for big
# answers), against a fast loopback stand-in of the daemon. Builds in release mode, prints every
# figure against its target, and writes the tables and the scaling plot to build/bench-results/.
# Exits non-zero when a target is missed. BENCH_SCALE=N multiplies every run count;
# BENCH_BASELINE=PROGRAM names another build of the program (one from before a change) whose
# shell's start on a terminal the built one's is held against.
set -euo pipefail
cd "$(dirname "$0")/.."

# The HTTPS rows trust their daemon through the system store, as an operator's machine would:
# in a mount namespace of the benchmark's own (which takes root), its authority is installed
# the Debian way into private copies of the store's folders. No variable may name another store.
if [[ -z ${BENCH_OWN_STORE:-} && $(id -u) -eq 0 ]] && command -v unshare >/dev/null; then
    exec unshare --mount --propagation private env BENCH_OWN_STORE=1 "$0" "$@"
fi
unset SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE

out=build/bench-results
scale=${BENCH_SCALE:-1}
bin=build/bench
controller=$bin/src/trelk-controller
mkdir -p "$out"

cmake --preset bench >/dev/null
cmake --build --preset bench --target trelk-controller fast_daemon run_pair floor_client first_prompt >/dev/null

sizes=(1024 4096 16384 65536 262144 1048576 2097152 4194304 6291456 8388608 10485760)
coproc DAEMON { exec "$bin/bench/fast_daemon" "${sizes[@]}"; }
daemon_pid=$DAEMON_PID
trap 'kill "$daemon_pid" 2>/dev/null || true' EXIT
read -r url <&"${DAEMON[0]}"

headers="-H 'content-type: application/json' -H 'accept: application/json'"
body() { printf "'{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"%s\"}'" "$1"; }
curl_post="curl -s -X POST $headers --data-binary"

# --- Checks that both sides do the same work -------------------------------------------------

stats() { curl -s "$url/stats" | awk -v key="$1" '$1 == key { print $2 }'; }
# Runs a command and prints "CONNECTIONS REQUESTS" that it made to the stand-in.
traffic() {
    local c0 r0 c1 r1
    c0=$(stats connections) r0=$(stats requests)
    sh -c "$1" >/dev/null
    c1=$(stats connections) r1=$(stats requests)
    echo "$((c1 - c0 - 2)) $((r1 - r0))" # the second look at the stats is a connection too
}

commands_file=$out/commands.txt
{
    for _ in $(seq 1000); do echo peer-id; done
    echo quit
} >"$commands_file"
urls=$(for _ in $(seq 1000); do printf '%s ' "$url"; done)

one_controller="$controller --url $url peer-id"
one_curl="$curl_post $(body peer_id) $url"
many_controller="$controller --url $url <$commands_file"
many_curl="$curl_post $(body peer_id) $urls"
swaps_controller="$controller --url $url get-swaps"
swaps_jq="$curl_post $(body get_swaps) $url | jq -r '.result[] | \"\\(.id): \\(.state)\"'"
swaps_curl="$curl_post $(body get_swaps) -o /dev/null $url"

fail() {
    echo "bench: $*" >&2
    exit 1
}
sh -c "$one_controller" | grep -q 'Your Peer ID is: 12D3KooW' || fail "peer-id printed no peer ID"
sh -c "$one_curl" | grep -q '"peer_id":"12D3KooW' || fail "curl got no peer ID"
sh -c "$swaps_controller" >"$out/swaps.controller.txt"
sh -c "$swaps_jq" >"$out/swaps.jq.txt"
cmp -s "$out/swaps.controller.txt" "$out/swaps.jq.txt" || fail "get-swaps and jq disagree"
swap_count=$(wc -l <"$out/swaps.controller.txt")
swaps_bytes=$(curl -s -o /dev/null -w '%{size_download}' -X POST -H 'content-type: application/json' \
    --data-binary '{"jsonrpc":"2.0","id":0,"method":"get_swaps"}' "$url")
read -r many_conns many_reqs <<<"$(traffic "cat $commands_file | $controller --url $url")"
read -r curl_conns curl_reqs <<<"$(traffic "$many_curl")"
[[ $many_conns == 1 && $many_reqs == 1000 ]] ||
    fail "the shell made $many_reqs requests on $many_conns connections"
[[ $curl_conns == 1 && $curl_reqs == 1000 ]] ||
    fail "curl made $curl_reqs requests on $curl_conns connections"

# --- HTTPS: the same stand-in behind a TLS front that speaks HTTP/2 by ALPN ---------------------

https_url=
if [[ -n ${BENCH_OWN_STORE:-} ]] && command -v nghttpx >/dev/null; then
    store=$(mktemp -d)
    trap 'kill "$daemon_pid" ${front_pid:-} 2>/dev/null || true; rm -rf "$store"' EXIT
    mkdir "$store/certs" "$store/local" "$store/hooks"
    cp -a /etc/ssl/certs/. "$store/certs/"
    cp -a /usr/local/share/ca-certificates/. "$store/local/"
    mount --bind "$store/certs" /etc/ssl/certs
    mount --bind "$store/local" /usr/local/share/ca-certificates
    # The hooks keep other programs' stores (Java's), which nothing here reads.
    [[ -d /etc/ca-certificates/update.d ]] && mount --bind "$store/hooks" /etc/ca-certificates/update.d
    openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=trelk bench CA" \
        -keyout "$store/ca.key" -out "$store/ca.crt" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout "$store/server.key" \
        -out "$store/server.csr" 2>/dev/null
    openssl x509 -req -days 1 -in "$store/server.csr" -CA "$store/ca.crt" -CAkey "$store/ca.key" \
        -CAcreateserial -extfile <(echo subjectAltName=DNS:localhost) -out "$store/server.crt" 2>/dev/null
    cp "$store/ca.crt" /usr/local/share/ca-certificates/trelk-bench.crt
    update-ca-certificates >/dev/null 2>&1
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 40000))
        nghttpx --frontend="127.0.0.1,$port" --backend="127.0.0.1,${url##*:}" --workers=1 \
            --no-via --no-ocsp --accesslog-file=/dev/null --errorlog-file="$out/nghttpx.log" \
            --conf=/dev/null "$store/server.key" "$store/server.crt" 2>>"$out/nghttpx.log" &
        front_pid=$!
        for _ in $(seq 50); do
            curl -s -o /dev/null "https://localhost:$port/stats" && break
            sleep 0.1
        done
        if curl -s -o /dev/null "https://localhost:$port/stats"; then
            https_url=https://localhost:$port
            break
        fi
        kill "$front_pid" 2>/dev/null || true
    done
    [[ -n $https_url ]] || fail "the TLS front did not start ($out/nghttpx.log)"
    https_urls=$(for _ in $(seq 1000); do printf '%s ' "$https_url"; done)
    one_https_controller="$controller --url $https_url peer-id"
    one_https_curl="$curl_post $(body peer_id) $https_url"
    many_https_controller="$controller --url $https_url <$commands_file"
    many_https_curl="$curl_post $(body peer_id) $https_urls"
    sh -c "$one_https_controller" | grep -q 'Your Peer ID is: 12D3KooW' ||
        fail "peer-id over HTTPS printed no peer ID"
    [[ $(sh -c "$one_https_curl -o /dev/null -w '%{http_version}'") == 2 ]] ||
        fail "curl did not speak HTTP/2 to the TLS front"
else
    echo "bench: no HTTPS rows (they take root, for a store of their own, and nghttpx)" >&2
fi

# --- Measurements -------------------------------------------------------------------------------

runs() { echo $(($1 * scale)); }
missed=0
results=$out/results.md
{
    echo "| Job | trelk-controller | other | ratio | target | peak memory (controller / other) | |"
    echo "|---|---:|---:|---:|---:|---:|---|"
} >"$results"

# pair JOB OTHER_NAME RATIO_TARGET MEMORY_TARGET RUNS WARMUP COMMAND OTHER
# MEMORY_TARGET: "other" (no more than the other command's) or a KiB limit or "-". The runner
# is run_pair, or the one that $runner names.
pair() {
    local job=$1 other=$2 target=$3 memory=$4 n=$5 warmup=$6
    local lines a b
    lines=$("$bin/bench/${runner:-run_pair}" --runs "$(runs "$n")" --warmup "$warmup" "$7" "$8")
    a=$(sed -n 1p <<<"$lines") b=$(sed -n 2p <<<"$lines")
    awk -F'\t' -v job="$job" -v other="$other" -v target="$target" -v memory="$memory" \
        -v a="$a" -v b="$b" -v runs="$(runs "$n")" '
        BEGIN {
            split(a, x, "\t"); split(b, y, "\t")
            ratio = x[1] / y[1]
            ok = ratio <= target
            limit = memory == "other" ? y[2] : memory
            if (memory != "-" && x[2] > limit) ok = 0
            mem_target = memory == "other" ? " (target: no more)" : \
                         memory == "-" ? "" : sprintf(" (target: <= %.0f MiB)", memory / 1024)
            printf "| %s (%d runs) | %.2f ms | %.2f ms (%s) | %.3f | <= %.2f | %.1f / %.1f MiB%s | %s |\n",
                job, runs, x[1], y[1], other, ratio, target, x[2] / 1024, y[2] / 1024,
                mem_target, ok ? "met" : "MISSED"
            exit ok ? 0 : 3
        }' | tee -a "$results" || missed=1
}

echo "stand-in at $url; $swap_count swaps in a $swaps_bytes-byte get_swaps answer"
"$bin/bench/fast_daemon" --measure >"$out/standin.txt"
awk '{ v[$1] = $2 } END {
    printf "stand-in cost: peer_id %.1f us per round trip (%.1f us of its processor time); ", \
        v["peer_id_round_trip_us"], v["peer_id_cpu_us"]
    printf "%d-byte get_swaps %.2f ms per round trip (%.2f ms of its processor time)\n", \
        v["swaps_bytes"], v["swaps_round_trip_ms"], v["swaps_cpu_ms"]
}' "$out/standin.txt" | tee "$out/standin.md"
echo

pair "peer-id" "curl" 0.95 other 300 20 "$one_controller" "$one_curl"
pair "peer-id" "the floor: libcurl, one POST, _exit" 1.05 - 300 20 "$one_controller" \
    "$bin/bench/floor_client $url peer_id"
pair "1,000 peer-id typed into the shell through a pipe" "curl, 1,000 URLs on one connection" \
    0.65 - 30 3 "$many_controller" "$many_curl"
if [[ -n $https_url ]]; then
    pair "HTTPS peer-id, HTTP/2, system trust store" "curl" 0.40 other 100 10 \
        "$one_https_controller" "$one_https_curl"
    pair "HTTPS, 1,000 peer-id typed into the shell through a pipe" \
        "curl, 1,000 URLs on one connection" 0.70 - 20 2 "$many_https_controller" "$many_https_curl"
fi
pair "get-swaps, $swap_count swaps" "curl piped to jq" 0.1 17408 15 2 "$swaps_controller" "$swaps_jq"
pair "get-swaps, $swap_count swaps" "curl -o /dev/null" 1.3 17408 40 3 \
    "$swaps_controller" "$swaps_curl"
pair "--help" "curl --version" 1.0 - 300 20 "$controller --help" "curl --version"

# The shell's start on a terminal: the time until its first prompt has come on a fresh
# pseudo-terminal, and then Ctrl-D.
prompt_job="shell's first prompt on a pseudo-terminal"
if [[ -n ${BENCH_BASELINE:-} ]]; then
    runner=first_prompt pair "$prompt_job" "$BENCH_BASELINE" 1.0 other 100 10 \
        "$controller" "$BENCH_BASELINE"
else
    "$bin/bench/first_prompt" --runs "$(runs 100)" --warmup 10 "$controller" | awk -F'\t' \
        -v job="$prompt_job" '{ printf "| %s (%d runs) | %.2f ms | (set BENCH_BASELINE) | | | %.1f MiB | |\n", job, $4, $1, $2 / 1024 }' |
        tee -a "$results"
fi

# --- Scaling ------------------------------------------------------------------------------------

scaling=$out/scaling.tsv
echo -e "body_bytes\tswaps\tcontroller_ms\tcontroller_kib\tcurl_ms\tcurl_kib" >"$scaling"
for size in "${sizes[@]}"; do
    path="$url/swaps/$size"
    got=$(curl -s -o /dev/null -w '%{size_download}' -X POST -H 'content-type: application/json' \
        --data-binary '{"jsonrpc":"2.0","id":0,"method":"get_swaps"}' "$path")
    count=$("$controller" --url "$path" get-swaps | wc -l)
    lines=$("$bin/bench/run_pair" --runs "$(runs 20)" --warmup 2 \
        "$controller --url $path get-swaps" "$curl_post $(body get_swaps) -o /dev/null $path")
    paste <(echo -e "$got\t$count") <(sed -n 1p <<<"$lines" | cut -f1,2) \
        <(sed -n 2p <<<"$lines" | cut -f1,2) >>"$scaling"
done
{
    echo
    echo "| Answer | Swaps | trelk-controller | peak memory | curl -o /dev/null | peak memory |"
    echo "|---:|---:|---:|---:|---:|---:|"
    awk -F'\t' 'NR > 1 {
        size = $1 >= 1048576 ? sprintf("%.2f MiB", $1 / 1048576) : sprintf("%.1f KiB", $1 / 1024)
        printf "| %s | %d | %.2f ms | %.1f MiB | %.2f ms | %.1f MiB |\n", size, $2, $3, $4 / 1024, $5, $6 / 1024
    }' "$scaling"
} | tee "$out/scaling.md"

gnuplot <<EOF
set datafile separator "\t"
set fit quiet
set fit logfile "/dev/null"
wall(x) = t0 + t1 * x
memory(x) = m0 + m1 * x
fit wall(x) "$scaling" using (\$1/1048576):3 via t0, t1
fit memory(x) "$scaling" using (\$1/1048576):(\$4/1024) via m0, m1
set print "$out/fit.md"
print sprintf("Least-squares lines through the controller's medians: wall time %.1f ms + %.2f ms per MiB of answer, peak memory %.1f MiB + %.2f MiB per MiB of answer.", t0, t1, m0, m1)
set terminal pngcairo size 1100,450 font ",10"
set output "$out/scaling.png"
set grid
set multiplot layout 1,2 title "get-swaps: answer size against wall time and peak memory (medians)"
set xlabel "answer body (MiB)"
set ylabel "wall time (ms)"
set yrange [0:*]
set key top left
plot "$scaling" using (\$1/1048576):3 with points pt 7 title "trelk-controller get-swaps", \
     wall(x) with lines dt 2 lc 1 title "its least-squares line", \
     "$scaling" using (\$1/1048576):5 with linespoints pt 5 lc 2 title "curl -o /dev/null"
set ylabel "peak resident memory (MiB)"
set yrange [0:45]
set key bottom right
plot "$scaling" using (\$1/1048576):(\$4/1024) with points pt 7 title "trelk-controller get-swaps", \
     memory(x) with lines dt 2 lc 1 title "its least-squares line", \
     "$scaling" using (\$1/1048576):(\$6/1024) with linespoints pt 5 lc 2 title "curl -o /dev/null", \
     22 with lines dt 3 lc rgb "red" title "22 MiB target"
unset multiplot
EOF
cat "$out/fit.md"
echo "plot: $out/scaling.png"

{
    echo "- $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) processors"
    echo "- $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) of memory, Linux $(uname -r)"
    echo "- $(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -1)"
    echo "- $(curl --version | head -1 | cut -d' ' -f1-5), $(jq --version)"
} | tee "$out/machine.md"

exit "$missed"
