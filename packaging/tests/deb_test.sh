#!/usr/bin/env bash
# Packs the build with cpack into a scratch directory and checks the .deb: its name, its
# control data (a dependency for every shared library the program links, the program's own
# summary), the libraries the program loads, and its contents: the installed files, owned by
# root, the documents identical to those the build wrote.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 program=$2 version=$3
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null || skip "$tool is not installed"
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(<"$scratch/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$scratch/trelk-controller_${version}_${arch}.deb
[[ -f $deb ]] || fail "cpack made no $(basename "$deb"): $(ls "$scratch")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_same "Package" trelk-controller "$(field Package)"
expect_same "Version" "$version" "$(field Version)"
expect_same "Architecture" "$arch" "$(field Architecture)"
expect_same "the summary" "$("$program" --help | head -n1)" "$(field Description | head -n1)"
[[ -n $(field Maintainer) ]] || fail "the package names no maintainer"

dpkg-deb -x "$deb" "$scratch/root"

depends=$(field Depends)
names=" $(sed 's/ ([^)]*)//g; s/[,|]/ /g' <<<"$depends") "
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
    found=
    for package in $(dpkg -S "*/$library" 2>/dev/null | sed 's/[:,].*//' | sort -u); do
        [[ $names == *" $package "* ]] && found=$package
    done
    [[ -n $found ]] || fail "no dependency for $library in: $depends"
done

# The program edits lines itself and links its C++ run-time in (a sanitizer build keeps the
# shared one): nothing it loads is an editor's library or libstdc++.
loaded=$(ldd "$scratch/root/usr/bin/trelk-controller")
unwanted='libreadline|libtinfo|libncurses'
[[ $loaded == *libasan* ]] || unwanted+='|libstdc\+\+'
if grep -Eq "$unwanted" <<<"$loaded"; then
    fail "the packaged program loads $(grep -Eo "$unwanted" <<<"$loaded" | sort -u | xargs)"
fi

listing=$(dpkg-deb -c "$deb")
files=$(awk '/^-/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | LC_ALL=C sort)
expect_same "the packed files" "$(<"$(dirname "$0")/installed_files.txt")" "$files"
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
expect_same "the owners" "root/root" "$owners"

docs=$build/packaging/docs
cmp "$docs/trelk-controller.1" "$scratch/root/usr/share/man/man1/trelk-controller.1"
cmp "$docs/trelk-controller.bash" "$scratch/root/usr/share/bash-completion/completions/trelk-controller"
cmp "$docs/_trelk-controller" "$scratch/root/usr/share/zsh/vendor-completions/_trelk-controller"
cmp "$docs/trelk-controller.fish" "$scratch/root/usr/share/fish/vendor_completions.d/trelk-controller.fish"
grep -q "^License: MIT$" "$scratch/root/usr/share/doc/trelk-controller/copyright" ||
    fail "the copyright file names no MIT licence"
echo "Debian package: ok"
