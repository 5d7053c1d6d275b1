# Sourced by the packaging tests.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# A scratch directory, removed when the test ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/trelk-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The rows of the Commands listing of the program's own help, "name<TAB>about", in its order:
# what every document is checked against.
command_rows() {
    "$1" --help | sed -n '/^Commands:$/,/^$/s/^  \([^ ]*\)  *\(.*\)$/\1\t\2/p'
}

# The files an installation holds, relative to its root, sorted.
installed_files() {
    (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# Fails unless the two texts are equal, showing how they differ.
expect_same() {
    local what=$1 expected=$2 actual=$3
    [[ $actual == "$expected" ]] ||
        fail "$what differs (expected, then actual):"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
}
