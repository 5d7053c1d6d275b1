#!/usr/bin/env bash
# The Windows program carries its manifest and version resource, as Windows reads them (through
# trelk-read-resources under Wine): one manifest, which Windows takes for Windows 10 and 11,
# the invoker's rights and the UTF-8 code page, and the version's numbers and strings from the
# project's version, the program's own description and the licence's holder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
reader=$1 program=$2 version=$3
wine_run=$(dirname "$0")/../../scripts/wine-run

# Windows numbers a version in four parts.
IFS=. read -ra parts <<<"$version"
while ((${#parts[@]} < 4)); do parts+=(0); done
numbers=$(IFS=.; echo "${parts[*]}")
name=$(basename "$program" .exe)
description=$("$wine_run" "$program" --help </dev/null | head -n 1)
holder=$(sed -n 's/^Copyright: //p' "$(dirname "$0")/../copyright" | head -n 1)
[[ -n $description && -n $holder ]] || fail "no description or no copyright holder"

expected=$(cat <<END
manifests: 1
manifest: <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
assembly: $name,type="win32",version="$numbers"
supported OS: {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
run level: as invoker
UI access: no
active code page: UTF-8
file version: $numbers
product version: $numbers
file type: application
strings: 040904B0
FileDescription: $description
FileVersion: $version
LegalCopyright: Copyright © $holder
OriginalFilename: $name.exe
ProductName: $name
ProductVersion: $version
END
)
expect_same "the resources of $program" "$expected" "$("$wine_run" "$reader" "$program" </dev/null)"
