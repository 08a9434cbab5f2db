# Sourced by the test scripts.
#
#   skip_test REASON...
# ends a test whose requirement is missing with status 77, which CTest counts
# as skipped (SKIP_RETURN_CODE 77), and the reason on stdout. Under CI=true,
# where scripts/install-deps has installed every requirement, a missing one
# is a fault of the set-up, so the test fails (status 1) instead of passing
# unnoticed as skipped.
skip_test() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $* (CI=true: a missing requirement fails the test)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}
