#!/usr/bin/env bash
# Installs every package that building, testing, fuzzing and benchmarking need.
# Does nothing when they are all present; works as root or through sudo.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build make pkg-config clang-format
    libcurl4-openssl-dev libicu-dev libreadline-dev libncurses-dev libssl-dev
    unicode-data
    # tests
    libgtest-dev libgmock-dev openssl nghttp2-server
    # fuzzing: libFuzzer and a strict reference JSON reader
    clang-16 libclang-rt-16-dev libboost-json1.81-dev
    # benchmarks
    libbenchmark-dev hyperfine curl jq gnuplot-nox time
    # packaging: the .deb's dependency list (dpkg-shlibdeps, file, readelf), and the checks of
    # the manual page and of the bash, zsh and fish completions
    dpkg-dev file binutils man-db groff-base bash-completion zsh fish
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
