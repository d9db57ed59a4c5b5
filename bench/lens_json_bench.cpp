// Reading lens JSON takes time in proportion to the text: a 2 MB file of a
// single object with 100,000 keys (the shape that made an ordered map's
// lookups quadratic) parses in well under a second, as does a 2 MB array.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cli/lens_json.h"

namespace {

std::string manyKeys(int keys) {
    std::string text = "{\"elements\": [{\"type\": 0}]";
    for (int i = 0; i < keys; ++i) text += ", \"key" + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

std::string longArray(int values) {
    std::string text = "{\"elements\": [{\"type\": 0, \"color1\": [";
    for (int i = 0; i < values; ++i) text += (i ? ", " : "") + std::to_string(i % 256);
    return text + "]}]}";
}

void readJson(benchmark::State& state, const std::string& text) {
    std::unique_ptr<Lens> lens(new Lens{});
    state.SetLabel(std::to_string(text.size() / 1000) + " KB");
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(lensFromJson(text, *lens, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_LensJsonManyKeys(benchmark::State& state) { readJson(state, manyKeys(static_cast<int>(state.range(0)))); }
void BM_LensJsonLongArray(benchmark::State& state) { readJson(state, longArray(static_cast<int>(state.range(0)))); }

}  // namespace

BENCHMARK(BM_LensJsonManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LensJsonLongArray)->Arg(500000)->Unit(benchmark::kMillisecond);
