// fuzz_tiff_blocks: mutated TIFF files through vesk_large's block reader and
// writer (large/tiff_blocks.cpp). Each input is a file: its description is
// read; when it is readable, the whole image (or its first 64 x 64 corner
// when larger than 4 MB) is read and must equal its top and bottom halves
// read apart; a single-sample image of an output kind is then written by the
// tile writer and read back, and must come back the same. A refusal
// (TiffError) is a correct answer; a crash, a sanitizer report or a
// mismatch is a finding. Seeds: fuzz/tiff_seeds/.
#include "tiff_blocks.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vesk::large::OutputKind;
using vesk::large::SampleType;
using vesk::large::TiffError;

std::string scratchFile(const char* suffix)
{
    return "/tmp/fuzz_tiff_blocks_" + std::to_string(::getpid()) + suffix;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

[[noreturn]] void mismatch(const char* what)
{
    std::fprintf(stderr, "fuzz_tiff_blocks: %s\n", what);
    std::abort();
}

bool outputKindOf(SampleType type, OutputKind& kind)
{
    switch (type) {
    case SampleType::uint8:
        kind = OutputKind::uint8;
        return true;
    case SampleType::uint16:
        kind = OutputKind::uint16;
        return true;
    case SampleType::float32:
        kind = OutputKind::float32;
        return true;
    case SampleType::float64:
        kind = OutputKind::float64;
        return true;
    default:
        return false;
    }
}

void check(const std::string& path)
{
    const vesk::large::TiffInfo info = vesk::large::readTiffInfo(path);
    const std::size_t pixelBytes = vesk::large::bytesPerSample(info.type) * info.samplesRead;
    std::uint64_t rows = info.height;
    std::uint64_t cols = info.width;
    if (rows * cols * pixelBytes > (4U << 20)) {
        rows = std::min<std::uint64_t>(rows, 64);
        cols = std::min<std::uint64_t>(cols, 64);
    }
    std::vector<unsigned char> whole(rows * cols * pixelBytes);
    vesk::large::readTiffRegion(path, 0, 0, rows, cols, whole.data());

    // The two halves, read apart, hold the same pixels.
    const std::uint64_t top = rows / 2;
    std::vector<unsigned char> upper(top * cols * pixelBytes);
    std::vector<unsigned char> lower((rows - top) * cols * pixelBytes);
    vesk::large::readTiffRegion(path, 0, 0, top, cols, upper.data());
    vesk::large::readTiffRegion(path, top, 0, rows - top, cols, lower.data());
    const std::size_t sampleBytes = vesk::large::bytesPerSample(info.type);
    const auto same = [](const unsigned char* a, const unsigned char* b, std::size_t n) {
        return n == 0 || std::memcmp(a, b, n) == 0;
    };
    for (std::uint64_t s = 0; s < info.samplesRead; ++s) {
        for (std::uint64_t c = 0; c < cols; ++c) {
            const unsigned char* column = whole.data() + ((s * cols + c) * rows) * sampleBytes;
            if (!same(column, upper.data() + ((s * cols + c) * top) * sampleBytes, top * sampleBytes) ||
                !same(column + top * sampleBytes,
                      lower.data() + ((s * cols + c) * (rows - top)) * sampleBytes,
                      (rows - top) * sampleBytes)) {
                mismatch("a region differs from its two halves");
            }
        }
    }

    // Written by the tile writer and read back.
    vesk::large::TiledLayout layout;
    if (info.samplesRead != 1 || !outputKindOf(info.type, layout.kind) || info.colourMap.size() != 0) {
        return;
    }
    layout.height = rows;
    layout.width = cols;
    layout.tileHeight = 16;
    layout.tileWidth = 32;
    const std::string output = scratchFile("_out.tif");
    ::unlink(output.c_str());
    vesk::large::prepareTiledFile(output, layout);
    vesk::large::writeTiledRegion(output, layout, 0, 0, rows, cols, whole.data());
    std::vector<unsigned char> back(whole.size());
    vesk::large::readTiffRegion(output, 0, 0, rows, cols, back.data());
    ::unlink(output.c_str());
    if (back != whole) {
        mismatch("the tile writer's file reads back differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratchFile(".tif");
    writeFile(path, data, size);
    try {
        check(path);
    } catch (const TiffError&) {
        // A refusal with its reason: a correct answer to a damaged file.
    }
    ::unlink(path.c_str());
    return 0;
}
