// vesk_pieces_bench: what the calls on pieces cost against the call on the
// whole, side by side in one run, each as a MEX host makes it (the outputs
// zeroed just before the kernel writes them, inside the timed region):
//   counts/CLASS/2048        Vesk(img, 'counts')      against full/CLASS/2048
//   tiles16/CLASS/4096       16 tiles' counts, summed, then each tile's map
//                                                     against full/CLASS/4096
//   omitnan/CLASS/2048       Vesk(img, 'omitnan') on an image without NaN
//                                                     against full/CLASS/2048
// Every input is touched before timing; warm: the same buffers every turn.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "absolute_contrast.h"
#include "run_benchmarks.h"

using namespace vesk;

namespace {

void* allocate(size_t bytes)
{
    return malloc(bytes == 0 ? 1 : bytes);
}

const ScratchAllocator kScratch = {allocate, free};

// A raw image of doubles (grey levels 0..255 with fractions) or bytes.
struct Image {
    ImageClass imageClass;
    int32_t rows;
    int32_t columns;
    std::vector<double> doubles;
    std::vector<uint8_t> bytes;

    const void* data() const
    {
        return imageClass == ImageClass::Double ? static_cast<const void*>(doubles.data())
                                                : static_cast<const void*>(bytes.data());
    }

    Image tile(int32_t row0, int32_t rows_, int32_t column0, int32_t columns_) const
    {
        Image piece = {imageClass, rows_, columns_, {}, {}};
        for (int32_t c = column0; c < column0 + columns_; ++c) {
            const size_t start = (size_t)c * (size_t)rows + (size_t)row0;
            if (imageClass == ImageClass::Double)
                piece.doubles.insert(piece.doubles.end(), doubles.begin() + (ptrdiff_t)start,
                                     doubles.begin() + (ptrdiff_t)(start + (size_t)rows_));
            else
                piece.bytes.insert(piece.bytes.end(), bytes.begin() + (ptrdiff_t)start,
                                   bytes.begin() + (ptrdiff_t)(start + (size_t)rows_));
        }
        return piece;
    }
};

// Smooth random grey levels, as in a photograph: every level occurs.
Image makeImage(ImageClass imageClass, int32_t side)
{
    Image image = {imageClass, side, side, {}, {}};
    std::mt19937_64 random(2026);
    const size_t n = (size_t)side * (size_t)side;
    double level = 128.0;
    for (size_t k = 0; k < n; ++k) {
        level += std::uniform_real_distribution<double>(-3.0, 3.0)(random);
        level = level < 0.0 ? -level : level > 255.0 ? 510.0 - level : level;
        if (imageClass == ImageClass::Double)
            image.doubles.push_back(level);
        else
            image.bytes.push_back((uint8_t)level);
    }
    return image;
}

ContrastRequest requestOf(const Image& image, const double* wholeCounts, bool omitNan)
{
    return {image.imageClass, image.data(), image.rows, image.columns, wholeCounts, omitNan};
}

template <typename Work>
void timed(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The host's part and the kernel: the map and the distribution zeroed, then
// written.
void fullCall(benchmark::State& state, const Image* image, bool omitNan)
{
    const size_t n = (size_t)image->rows * (size_t)image->columns;
    std::vector<double> map(n, 1.0), distribution(kDistributionLength);
    ContrastFindings findings;
    timed(state, [&] {
        memset(map.data(), 0, n * sizeof(double));
        memset(distribution.data(), 0, sizeof(double) * kDistributionLength);
        computeAbsoluteContrast(requestOf(*image, nullptr, omitNan), map.data(),
                                distribution.data(), kScratch, &findings);
        benchmark::DoNotOptimize(map.data());
    });
}

void countsCall(benchmark::State& state, const Image* image)
{
    double counts[kGreyLevels];
    ContrastFindings findings;
    timed(state, [&] {
        memset(counts, 0, sizeof counts);
        countAbsoluteLevels(requestOf(*image, nullptr, false), counts, kScratch, &findings);
        benchmark::DoNotOptimize(counts);
    });
}

// 16 tiles held apart, as a user holds them: each tile's counts, summed, then
// each tile's map and distribution against the sum.
void tilesCall(benchmark::State& state, const std::vector<Image>* tiles)
{
    std::vector<std::vector<double>> maps;
    for (const Image& tile : *tiles)
        maps.emplace_back((size_t)tile.rows * (size_t)tile.columns, 1.0);
    std::vector<double> distribution(kDistributionLength);
    ContrastFindings findings;
    timed(state, [&] {
        double whole[kGreyLevels] = {};
        for (const Image& tile : *tiles) {
            double counts[kGreyLevels] = {};
            countAbsoluteLevels(requestOf(tile, nullptr, false), counts, kScratch, &findings);
            for (int level = 0; level < kGreyLevels; ++level)
                whole[level] += counts[level];
        }
        for (size_t t = 0; t < tiles->size(); ++t) {
            memset(maps[t].data(), 0, maps[t].size() * sizeof(double));
            memset(distribution.data(), 0, sizeof(double) * kDistributionLength);
            computeAbsoluteContrast(requestOf((*tiles)[t], whole, false), maps[t].data(),
                                    distribution.data(), kScratch, &findings);
        }
        benchmark::DoNotOptimize(maps.data());
    });
}

void registerFor(ImageClass imageClass, const char* name)
{
    static std::vector<Image> keep;  // the images live until the run ends
    keep.reserve(8);
    keep.push_back(makeImage(imageClass, 2048));
    const Image* small = &keep.back();
    keep.push_back(makeImage(imageClass, 4096));
    const Image* large = &keep.back();
    static std::vector<std::vector<Image>> tileSets;
    tileSets.reserve(4);
    tileSets.emplace_back();
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            tileSets.back().push_back(large->tile(r * 1024, 1024, c * 1024, 1024));
    const std::vector<Image>* tiles = &tileSets.back();

    const std::string suffix = std::string("/") + name;
    auto add = [](const std::string& label, auto&& function, auto... arguments) {
        benchmark::RegisterBenchmark(label.c_str(), function, arguments...)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    };
    add("full" + suffix + "/2048", fullCall, small, false);
    add("counts" + suffix + "/2048", countsCall, small);
    add("omitnan" + suffix + "/2048", fullCall, small, true);
    add("full" + suffix + "/4096", fullCall, large, false);
    add("tiles16" + suffix + "/4096", tilesCall, tiles);
}

}  // namespace

int main(int argc, char** argv)
{
    registerFor(ImageClass::Uint8, "uint8");
    registerFor(ImageClass::Double, "double");
    return runRegisteredBenchmarks(argc, argv);
}
