// Measuring a text that does not fit its cell and is trimmed with an
// ellipsis, as the list cells and the header titles are: the argument is the
// length of the text in characters, the cell stays 100 pixels wide. The cost
// should hardly grow with the length of the text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/DeviceContext.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

using namespace platform;

namespace {

std::string Words(std::size_t characters) {
    std::string text;
    while (text.size() < characters) text += "travel router ";
    text.resize(characters);
    return text;
}

void TrimToCell(benchmark::State& state, StringTrimming trimming) {
    const std::string text = Words(static_cast<std::size_t>(state.range(0)));
    const Font font("DejaVu Sans", 12);
    MemoryDC scratch(1, 1);
    Graphics g(scratch);
    const StringFormat format{StringAlignment::Near, StringAlignment::Center, trimming, true};
    for (auto _ : state) benchmark::DoNotOptimize(g.MeasureString(text, font, RectF{0, 0, 100, 16}, format));
}

void BM_TrimAtWords(benchmark::State& state) {
    TrimToCell(state, StringTrimming::EllipsisWord);
}
BENCHMARK(BM_TrimAtWords)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_TrimAtCharacters(benchmark::State& state) {
    TrimToCell(state, StringTrimming::EllipsisCharacter);
}
BENCHMARK(BM_TrimAtCharacters)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
