#!/usr/bin/env bash
# The Windows program stands on its own: it imports only DLLs that every Windows 10 ships (no C++
# run-time, no libraries of ours), and the archive holds exactly the program, the README and the
# licence. The archive's program carries the manifest and version resource
# (windows_resources_test.sh, whose reader is the fourth argument).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 program=$2 version=$3 resource_reader=$4

# KERNEL32 and msvcrt are the C run-time's, WINHTTP the transport's, WS2_32 Winsock's.
allowed=$'KERNEL32.dll\nWINHTTP.dll\nWS2_32.dll\nmsvcrt.dll'
imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort -u)
[[ -n $imports ]] || fail "no import table in $program"
unexpected=$(LC_ALL=C comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$allowed" | LC_ALL=C sort))
[[ -z $unexpected ]] || fail "the program imports DLLs that Windows does not ship: $unexpected"
grep -qx 'KERNEL32.dll' <<<"$imports" || fail "KERNEL32.dll missing from: $imports"

command -v cpack >/dev/null && command -v unzip >/dev/null || skip "cpack or unzip missing"
(cd "$build" && cpack -G ZIP -B "$scratch" >/dev/null)
name=trelk-controller-$version-windows-x86_64
listed=$(unzip -Z1 "$scratch/$name.zip" | LC_ALL=C sort)
expect_same "the archive's files" \
    "$(printf '%s\n' "$name/LICENSE.txt" "$name/README.md" "$name/trelk-controller.exe")" "$listed"

unzip -q "$scratch/$name.zip" "$name/trelk-controller.exe" -d "$scratch"
bash "$(dirname "$0")/windows_resources_test.sh" "$resource_reader" \
    "$scratch/$name/trelk-controller.exe" "$version"
