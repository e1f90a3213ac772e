# The frame of a test of the built programs run without a terminal, sourced
# at its start: TMP, a scratch directory of the test's own, removed when the
# test passes and kept (and named) when it fails; fail and pass, which say
# so; and build_fault_shim, which builds the shim that fails or kills a
# program at a chosen file operation (tests/fixtures/news/fault_shim.cpp)
# into $SHIM.

TMP=$(mktemp -d "/tmp/varnoke-$(basename "$0" .sh)-XXXXXX")
FAILED=0
trap '[ "$FAILED" = 0 ] && rm -rf "$TMP" || echo "logs kept in $TMP" >&2' EXIT
fail() {
    FAILED=1
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "PASS: $*"; }

build_fault_shim() {
    SHIM=$TMP/fault_shim.so
    ${CXX:-c++} -shared -fPIC -O1 -o "$SHIM" "$(dirname "${BASH_SOURCE[0]}")/../fixtures/news/fault_shim.cpp" -ldl ||
        fail "cannot build the fault shim"
}
