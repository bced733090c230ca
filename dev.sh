#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Quorvel, then builds and tests or starts it. `./dev.sh` alone
# prints what it can do.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    g++ cmake make
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-translations-l10n
    fonts-liberation
    xvfb xauth xclip
    xdotool x11-utils libxcb-damage0-dev
    dpkg-dev file desktop-file-utils appstream poppler-utils lintian devscripts reuse
    clang libclang-rt-14-dev
    valgrind
    clang-format clang-tidy git
    at-spi2-core python3-pyatspi dbus dbus-x11
    python3-xlib
    g++-aarch64-linux-gnu qemu-user-static googletest
)
# The package and licence checkers of the list come without what they recommend: devscripts
# alone would bring 86 more packages (the Debian keyring among them) for its hardening-check.
WITHOUT_RECOMMENDS=(lintian devscripts reuse)

usage() {
    cat <<'USAGE'
./dev.sh test       install what is missing, build, run every test (build/)
./dev.sh run        install what is missing, build, start the program
./dev.sh sanitize   the tests once more with AddressSanitizer and UBSan, warnings as errors
                    (build-sanitize/)
./dev.sh format     check that every tracked C++ file is formatted with .clang-format and that
                    every if/for/while body has braces (clang-tidy; build-tidy/)
./dev.sh arm64      cross-build the engine, common/ and quorvel-stream for arm64 (no Qt) and run
                    their tests under qemu-user (build-arm64/)
./dev.sh bench      build the benchmarks and run them (never part of the tests)
./dev.sh fuzz [SECONDS [TARGET...]]
                    build the fuzz targets with clang (build-fuzz/) and run each for SECONDS
                    (default 30, or QUORVEL_FUZZ_SECONDS)
./dev.sh package    build the Debian packages build-package/quorvel_VERSION_ARCH.deb (the window)
                    and build-package/quorvel-stream_VERSION_ARCH.deb (the command-line program)
./dev.sh valgrind   the program from start to shut-down under valgrind (build/); fails on a
                    definite leak or a memory error
USAGE
}

install_missing() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    local plain=() bare=()
    for p in "${missing[@]}"; do
        if [[ " ${WITHOUT_RECOMMENDS[*]} " == *" $p "* ]]; then
            bare+=("$p")
        else
            plain+=("$p")
        fi
    done
    if [ ${#plain[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${plain[@]}"
    fi
    if [ ${#bare[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${bare[@]}"
    fi
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# A test that hangs fails after five minutes (the slowest take under 20 s) instead of holding
# the run until the CI machine's limit.
run_tests() {
    ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" --timeout 300
}

# clang-tidy reads the compiler's flags from a compile database: configuring is enough, nothing
# is built. The fuzz targets only exist in a configuration of their own. clang-tidy 14 crashes in
# the braces check on the `if consteval` of libstdc++ 12, which it only sees while that feature
# macro is defined; our own code has none.
check_braces() {
    local root tidy=(-checks=-*,readability-braces-around-statements -quiet
        "-config={WarningsAsErrors: '*'}" -extra-arg=-U__cpp_if_consteval)
    root=$(pwd)
    tidy+=("-header-filter=^$root/(app|bench|cli|common|engine|fuzz|resources|tests|toolkit|window)/")
    cmake -S . -B build-tidy -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake -S . -B build-tidy/fuzz -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON >/dev/null
    local status=0
    {
        run-clang-tidy -p build-tidy -j "$(nproc)" "${tidy[@]}" "^$root/(?!build)" &&
            run-clang-tidy -p build-tidy/fuzz -j "$(nproc)" "${tidy[@]}" "^$root/fuzz/"
    } >build-tidy/braces.log 2>&1 || status=$?
    # Only the findings are shown, not a line for each file looked at.
    sed 's/\x1b\[[0-9;]*m//g' build-tidy/braces.log |
        grep -v -E '^(clang-tidy-[0-9]+ |clang-apply-replacements version|[0-9]+ warnings? generated)' ||
        true
    if [ "$status" -ne 0 ]; then
        echo "clang-tidy found an if/for/while body without braces, or could not read a file." >&2
        return 1
    fi
}

case "${1:-}" in
test)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    run_tests build
    ;;
sanitize)
    install_missing
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_WERROR=ON \
        -DQUORVEL_BENCHMARKS=OFF
    run_tests build-sanitize
    ;;
arm64)
    install_missing
    # GoogleTest is built from Debian's sources for arm64; CTest, test discovery and the tests
    # that start the program run it under the toolchain's emulator.
    build build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WINDOW=OFF -DQUORVEL_BENCHMARKS=OFF \
        -DQUORVEL_GTEST_SOURCE=/usr/src/googletest
    run_tests build-arm64
    ;;
format)
    install_missing
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
    fi | xargs -0 clang-format --dry-run --Werror
    check_braces
    ;;
run)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    exec build/app/Quorvel
    ;;
bench)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    for b in build/bench/*_bench; do "$b"; done
    ;;
fuzz)
    install_missing
    # A build of its own with clang, which brings libFuzzer; the g++ build is not touched.
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON
    cmake --build build-fuzz --parallel "$(nproc)"
    fuzz/run.sh build-fuzz "${2:-${QUORVEL_FUZZ_SECONDS:-30}}" "${@:3}"
    ;;
package)
    install_missing
    # Reproducible packages: every time stamp that reaches them (Qt's resource compiler, the
    # files and archives CPack writes) is the last commit's, or the changelog's outside a git
    # checkout, so two builds of one commit give the same bytes wherever they are checked out.
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
            dpkg-parsechangelog -l packaging/changelog -S Timestamp)
    fi
    export SOURCE_DATE_EPOCH
    export QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
    build build-package -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCHMARKS=OFF
    (cd build-package && rm -f ./*.deb && cpack -G DEB)
    ;;
valgrind)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    # The driver shows the window, lets the event loop run, and closes it by the close button.
    QT_QPA_PLATFORM=offscreen timeout 600 valgrind --leak-check=full \
        --errors-for-leak-kinds=definite --error-exitcode=1 --num-callers=30 \
        build/tests/robustness/shutdown_driver
    ;;
*)
    usage
    exit 2
    ;;
esac
