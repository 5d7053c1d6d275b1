#!/usr/bin/env bash
# Installs the Debian packages that the named purposes need: demo (build and run the Linux
# program), check (every test, both programs), package, fuzz, bench. With no purpose, all of
# them. Does nothing when they are all present; works as root or through sudo.
set -euo pipefail

# Building the Linux program and its tests (Boost.JSON is the tests' reference reader), and
# running it.
demo=(
    g++ cmake ninja-build make pkg-config
    libcurl4-openssl-dev libicu-dev libssl-dev
    unicode-data bzip2 libgtest-dev libgmock-dev libboost-json1.81-dev
)
# The Windows program, cross-built and run under Wine.
windows=(g++-mingw-w64-x86-64-posix wine wine64)
# The tests' peers and references, the brief fuzz run, and the packaging checks.
check=(
    openssl ca-certificates nghttp2-server tmux unzip
    clang-16 libclang-rt-16-dev
    dpkg-dev file binutils man-db groff-base bash-completion zsh fish
    "${windows[@]}"
)
package=(dpkg-dev file binutils zip "${windows[@]}")
fuzz=(clang-16 libclang-rt-16-dev)
bench=(libbenchmark-dev hyperfine curl jq gnuplot-nox time openssl nghttp2-proxy ca-certificates util-linux)
format=(clang-format)

purposes=("$@")
[[ ${#purposes[@]} -gt 0 ]] || purposes=(check package fuzz bench format)

packages=("${demo[@]}")
for purpose in "${purposes[@]}"; do
    case $purpose in
        demo) ;;
        check) packages+=("${check[@]}") ;;
        package) packages+=("${package[@]}") ;;
        fuzz) packages+=("${fuzz[@]}") ;;
        bench) packages+=("${bench[@]}") ;;
        format) packages+=("${format[@]}") ;;
        *) echo "install-deps.sh: unknown purpose '$purpose'" >&2; exit 2 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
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
