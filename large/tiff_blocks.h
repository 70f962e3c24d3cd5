// Reading a region of a TIFF or BigTIFF file without reading the rest of it,
// and writing a tiled BigTIFF file region by region, tiles at fixed places.
// Plain functions over libtiff, with no host in them: the Octave gateway
// (vesk_tiff_oct.cpp) and the fuzz target call them.
//
// Regions are column-major, as MATLAB and Octave hold arrays: element
// (r, c, s) of a region of R rows and C columns is at (s * C + c) * R + r.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::large {

// A refusal: reason is the second part of the identifier (vesk_tiff:<reason>).
class TiffError : public std::runtime_error {
public:
    TiffError(std::string reason, const std::string& message)
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The element type of a region as read: what the file holds per sample.
enum class SampleType { uint8, uint16, int16, float32, float64, bilevel };

struct TiffInfo {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    unsigned samplesPerPixel = 1;
    unsigned bitsPerSample = 1;
    unsigned sampleFormat = 1;   // SAMPLEFORMAT_*
    unsigned photometric = 1;    // PHOTOMETRIC_*
    unsigned planarConfig = 1;   // PLANARCONFIG_*
    unsigned compression = 1;    // COMPRESSION_*
    bool tiled = false;
    std::uint64_t tileWidth = 0;   // tiled: a tile; striped: the width
    std::uint64_t tileHeight = 0;  // tiled: a tile; striped: rows per strip
    bool bigTiff = false;
    SampleType type = SampleType::uint8;
    unsigned samplesRead = 1;      // samples per pixel of a region (RGB: 3)
    // A palette image's colour map: 3 x 2^bits entries, red then green then
    // blue, each 0..65535. Empty for every other image.
    std::vector<std::uint16_t> colourMap;
};

std::size_t bytesPerSample(SampleType type);

// The first image of the file, checked to be one regions can be read of.
// Throws TiffError: notTiff, unreadable, pixelType.
TiffInfo readTiffInfo(const std::string& path);

// Reads rows [row0, row0 + rows) and columns [col0, col0 + cols) (0-based)
// into out, column-major, bytesPerSample(info.type) x info.samplesRead bytes
// per pixel, decoding only the tiles or strips the region touches. bilevel
// images give one byte (0 or 1) per pixel; MINISWHITE bilevel is inverted.
// Throws TiffError: unreadable (a tile or strip that fails to decode, a
// truncated file), region, chunkSize (a tile or strip over 256 MiB).
void readTiffRegion(const std::string& path, std::uint64_t row0, std::uint64_t col0,
                    std::uint64_t rows, std::uint64_t cols, void* out);

// The output: an uncompressed, tiled, little-endian BigTIFF of one sample per
// pixel. Its directory goes first, then every tile at a place fixed by its
// index, so that tiles can be written in any order, by any number of
// processes, and a file written in pieces, or again, holds the same bytes.
enum class OutputKind { float64, float32, uint8, uint16 };

struct TiledLayout {
    std::uint64_t height = 0;
    std::uint64_t width = 0;
    std::uint64_t tileHeight = 256;
    std::uint64_t tileWidth = 256;
    OutputKind kind = OutputKind::float64;

    std::uint64_t tilesAcross() const { return (width + tileWidth - 1) / tileWidth; }
    std::uint64_t tilesDown() const { return (height + tileHeight - 1) / tileHeight; }
    std::uint64_t tileCount() const { return tilesAcross() * tilesDown(); }
    std::uint64_t sampleBytes() const;
    std::uint64_t tileBytes() const { return tileHeight * tileWidth * sampleBytes(); }
    std::uint64_t firstTileOffset() const;
    std::uint64_t fileBytes() const { return firstTileOffset() + tileCount() * tileBytes(); }
};

// Throws TiffError layout when the sizes cannot make a tiled TIFF (tile
// sides multiples of 16, image sides 1..2^32 - 1).
void checkLayout(const TiledLayout& layout);

// The header and directory bytes of the layout (everything before the first
// tile).
std::vector<unsigned char> layoutHead(const TiledLayout& layout);

// Makes the file hold the layout's header and directory and be as long as the
// layout: creates it if missing, never truncates, never touches a tile. Any
// number of processes may do this at once. Throws TiffError writeFailed.
void prepareTiledFile(const std::string& path, const TiledLayout& layout);

// Writes the region at (row0, col0) of rows x cols elements of the kind's
// type (column-major) into its tiles. The region starts on a tile corner and
// ends on one or at the image's edge; the part of an edge tile outside the
// image is written as zeros. Throws TiffError region, writeFailed (a full
// disk among them).
void writeTiledRegion(const std::string& path, const TiledLayout& layout, std::uint64_t row0,
                      std::uint64_t col0, std::uint64_t rows, std::uint64_t cols,
                      const void* region);

// writeTiledRegion of the doubles of a map converted to the layout's kind as
// convertMap converts them, a tile at a time: no copy of the whole region.
void writeTiledMap(const std::string& path, const TiledLayout& layout, std::uint64_t row0,
                   std::uint64_t col0, std::uint64_t rows, std::uint64_t cols, const double* map,
                   double offset, double scale);

// The doubles of a map as KIND holds them, into out (n elements of the
// kind's type): float64 as they are, float32 rounded to nearest, uint8 and
// uint16 as (value + offset) x scale rounded half away from zero and kept
// within the type's range, NaN as 0 (what MATLAB's uint8 and uint16 do).
void convertMap(const double* map, std::size_t n, OutputKind kind, double offset, double scale,
                void* out);

// Flushes the file to the disk (before it is renamed to its final name).
// Throws TiffError writeFailed.
void syncFile(const std::string& path);

}  // namespace vesk::large
