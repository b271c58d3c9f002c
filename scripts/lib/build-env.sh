# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the build scripts (from the repository root).
#
# ccache, when it is installed, keys its cache on paths relative to this checkout, so
# every clone and worktree on the machine shares it; an empty cache only costs the first
# build. Set here, when this file is sourced, so that the builds started by the scripts
# see them (a function called in $(...) could not export them).
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    export CCACHE_NOHASHDIR=1
    # Qt Test puts the absolute build and source folders on every test's command line for
    # QFINDTESTDATA, which no test here uses; left in the key, no test object would ever
    # be shared between two clones.
    export CCACHE_IGNOREOPTIONS="${CCACHE_IGNOREOPTIONS:--DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*}"
    # The tests compile with precompiled headers (tests/CMakeLists.txt), which ccache
    # caches, and serves what is built on them, only when told these may be ignored.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi

# qv_build_options: the cmake options every tree takes: ccache in front of the compiler
# when it is installed, and the settings taken from the environment, spelled out at each
# configure so that a value left in a tree's cache by an earlier run does not linger:
#   QV_LINE_DEBUG_INFO=ON  debug information as line tables only (CI sets it: enough for
#                          backtraces and sanitizer reports, and cheaper to compile)
#   QV_UNITY=ON            the program's files compiled in groups (CI sets it: a build
#                          from nothing in 40% less time; see cmake/QvUnity.cmake)
#   QV_PCH=ON              precompiled headers in the clang tree (CI sets it: with the
#                          groups, a sanitizer build of the unit and widget tests from
#                          nothing in half the time; gcc's, which ccache cannot serve, stay
#                          off; see the top-level CMakeLists.txt)
qv_build_options() {
    if command -v ccache >/dev/null 2>&1; then
        echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    fi
    echo "-DQV_LINE_DEBUG_INFO=${QV_LINE_DEBUG_INFO:-OFF}"
    echo "-DQV_UNITY=${QV_UNITY:-OFF}"
    echo "-DQV_PCH=${QV_PCH:-OFF}"
}

# qv_label_targets LABELS: the build targets for a ctest label expression made only of
# known labels joined by '|' ("unit|widget" gives "tests-unit tests-widget"); prints
# nothing for any other expression, meaning "build everything".
qv_label_targets() {
    local expr="$1" label targets=()
    IFS='|' read -r -a labels <<<"$expr"
    for label in "${labels[@]}"; do
        case "$label" in
        unit | widget | e2e | gui | install) targets+=("tests-$label") ;;
        *) return 0 ;;
        esac
    done
    echo "${targets[*]}"
}

# qv_configure_asan DIR: the one clang tree with AddressSanitizer + UndefinedBehaviorSanitizer,
# shared by scripts/sanitize (tests) and scripts/fuzz (fuzz targets). -O1, as the
# sanitizers' own guidance has it: reports stay exact and the compile is cheaper.
qv_configure_asan() {
    # shellcheck disable=SC2046
    CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
        -DQV_FUZZ=ON -DQV_BENCH=OFF $(qv_build_options) >/dev/null
}

# The number of tests ctest runs at once (QV_TEST_JOBS, default: the machine's cores).
qv_test_jobs() {
    echo "${QV_TEST_JOBS:-$(nproc)}"
}
