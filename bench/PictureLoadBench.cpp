// Reading the layout's region bitmap (a 24-bit BMP of the window's size) as
// the frame does when a layout is applied: the whole file read and decoded
// into an ARGB32 picture.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Picture.h"

namespace {

void BM_LoadRegionBmp(benchmark::State& state) {
    const std::string path =
        std::string(SCOUTREL_SOURCE_DIR) + "/resources/pictures/SearchDevice_BlackGround.bmp";
    if (platform::Picture::LoadBmp(path).IsEmpty()) {
        state.SkipWithError("the region bitmap cannot be read");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(platform::Picture::LoadBmp(path));
}
BENCHMARK(BM_LoadRegionBmp)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
