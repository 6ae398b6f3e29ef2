#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer under the address and
# undefined-behaviour sanitizers) and runs them on their seeds:
#   scripts/fuzz.sh                    every target for a bounded run (CI)
#   scripts/fuzz.sh TARGET [SECONDS]   one target for longer (60 s unless told)
# Inputs that crash land in build/fuzz/artifacts/; new inputs found along
# the way go to a scratch copy of the seeds, never into fuzz/seeds/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_dataset fuzz_search fuzz_highlight fuzz_replies fuzz_httprequest fuzz_filenames
         fuzz_jsonnumbers)
# Inputs per target in the bounded run: a few seconds each on this machine.
declare -A ci_runs=([fuzz_dataset]=600 [fuzz_search]=600 [fuzz_highlight]=10000
                    [fuzz_replies]=30000 [fuzz_httprequest]=20000 [fuzz_filenames]=100000
                    [fuzz_jsonnumbers]=30000)

scripts/setup.sh
if command -v ccache >/dev/null; then
    export ORV_COMPILER_LAUNCHER=ccache
fi
if [[ ! -f build/fuzz/build.ninja ]]; then
    cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build/fuzz/artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fuzz() {
    local target=$1
    shift
    mkdir -p "$scratch/$target"
    cp fuzz/seeds/"$target"/* "$scratch/$target"/
    echo "fuzz: $target $*"
    local status=0
    build/fuzz/bin/"$target" -artifact_prefix=build/fuzz/artifacts/"$target"- \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$@" "$scratch/$target" \
        >"$scratch/$target.log" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        cat "$scratch/$target.log"
        echo "fuzz: $target failed; the input is in build/fuzz/artifacts/" >&2
        return "$status"
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/$target.log"
}

if [[ $# -eq 0 ]]; then
    for target in "${targets[@]}"; do
        fuzz "$target" -runs="${ci_runs[$target]}" -max_total_time=30
    done
else
    target=$1
    seconds=${2:-60}
    [[ " ${targets[*]} " == *" $target "* ]] || { echo "no fuzz target $target (${targets[*]})" >&2; exit 2; }
    fuzz "$target" -max_total_time="$seconds"
fi
