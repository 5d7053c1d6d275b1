#!/usr/bin/env bash
# Configures every preset that `make package` configures, into a scratch directory, with the
# libraries that only other purposes install (scripts/install-deps.sh) held back, as on a
# machine that has only what the package purpose installs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1

# CMake's names of what `install-deps.sh bench` installs for the build alone.
held_back=(benchmark)

cd "$source_dir"
presets=$(make -n package | sed -n 's/^cmake --preset \([^ ]*\).*/\1/p')
[[ -n $presets ]] || fail "make package configures no preset"
flags=()
for package in "${held_back[@]}"; do
    flags+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
done
for preset in $presets; do
    cmake --preset "$preset" -B "$scratch/$preset" "${flags[@]}" >"$scratch/$preset.log" 2>&1 ||
        fail "the $preset preset needs more than the package purpose installs:"$'\n'"$(tail -n 20 "$scratch/$preset.log")"
done
echo "package presets ($(echo $presets)) configure with only the package purpose's packages: ok"
