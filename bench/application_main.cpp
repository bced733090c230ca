// main() for the benchmarks that drive the real window offscreen: the application object catches
// what leaves event handlers, as in the program.

#include <benchmark/benchmark.h>

#include "toolkit/core/tapplication.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
