/*
 * Reads rectangular regions of grey, RGB, palette, JPEG-YCbCr and 1-bit TIFF or BigTIFF images
 * into column-major sample planes, and writes an uncompressed, tiled, little-endian BigTIFF output
 * one region at a time. readTiffInfo and readTiffRegion each open the file afresh under a
 * HandlerScope that routes libtiff's errors into the thrown text. describe sorts the pixel kind,
 * then every tile or strip meeting the region is decoded into one reused buffer and copied out by
 * copyChunk or copyBits. For output, prepareTiledFile first writes the header, directory and
 * offset arrays and sizes the file; writeTiledRegion or writeTiledMap then fill whole tiles at
 * offsets computed from the same TiledLayout, and syncFile flushes the result. Problems found here
 * are thrown as TiffError with a short kind and a message.
 */
#include "tiff_blocks.h"

#include <tiffio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace vesk::large {
namespace {

// libtiff reports through handlers; the last error of this thread's call is
// kept here for the message of the refusal, and nothing goes to stderr.
thread_local std::string lastLibtiffError;

// Formats libtiff's message into this thread's lastLibtiffError, prefixed by the module when one
// is given; vsnprintf cuts a text longer than 511 characters, and each new error replaces the
// last, so only the latest reaches libtiffSays.
void collectError(const char* module, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    lastLibtiffError = module != nullptr ? std::string(module) + ": " + text : std::string(text);
}

// Warnings are dropped so libtiff prints nothing while it reads.
void ignoreWarning(const char*, const char*, va_list) {}

// libtiff's handlers are the process's: other readers in the host (an
// image library behind imread) may have set their own. Ours are set for the
// length of one call and the previous ones put back.
class HandlerScope {
public:
    // The handlers are swapped in the member initialisers, before any file is opened, and the
    // previous ones kept for the destructor.
    HandlerScope()
        : previousError_(TIFFSetErrorHandler(collectError)),
          previousWarning_(TIFFSetWarningHandler(ignoreWarning))
    {
        // A message left by an earlier call on this thread can then never appear in this call's
        // refusal.
        lastLibtiffError.clear();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
    // Puts back the handlers that were in place, also when a TiffError leaves the call.
    ~HandlerScope()
    {
        TIFFSetErrorHandler(previousError_);
        TIFFSetWarningHandler(previousWarning_);
    }

private:
    TIFFErrorHandler previousError_;
    TIFFErrorHandler previousWarning_;
};

// The suffix for refusals: empty when libtiff reported nothing during this call, otherwise "
// (libtiff: module: text)".
std::string libtiffSays()
{
    return lastLibtiffError.empty() ? std::string() : " (libtiff: " + lastLibtiffError + ")";
}

// Closes the TIFF when a TiffHandle leaves scope, so every throw after opening still releases the
// file.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The first four bytes of every TIFF and BigTIFF file.
bool startsLikeTiff(const std::string& path)
{
    // Read with stdio before libtiff sees the file, so an unopenable file gives the system's
    // reason and a non-TIFF file its own message.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw TiffError("unreadable", "cannot open " + path + ": " + std::strerror(errno));
    }
    unsigned char magic[4] = {0, 0, 0, 0};
    const std::size_t got = std::fread(magic, 1, 4, file);
    std::fclose(file);
    // A file shorter than four bytes counts as not a TIFF rather than as unreadable.
    if (got < 4) {
        return false;
    }
    // "II" is little-endian and "MM" big-endian; version 42 marks classic TIFF and 43 BigTIFF, its
    // low byte first or last to match.
    const bool little = magic[0] == 'I' && magic[1] == 'I' && magic[3] == 0 &&
                        (magic[2] == 42 || magic[2] == 43);
    const bool big = magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 &&
                     (magic[3] == 42 || magic[3] == 43);
    return little || big;
}

// Opens the file; call with a HandlerScope alive.
TiffHandle openTiff(const std::string& path)
{
    // The header check comes first, so libtiff is never asked to parse a file that is not TIFF at
    // all.
    if (!startsLikeTiff(path)) {
        throw TiffError("notTiff", path + " is not a TIFF or BigTIFF file (it does not start "
                                          "with a TIFF header)");
    }
    // "O": tile and strip offsets are loaded when used, not all at once.
    TiffHandle tif(TIFFOpen(path.c_str(), "rO"));
    // With the handlers in place, a failed open leaves libtiff's reason in lastLibtiffError for
    // the message.
    if (!tif) {
        throw TiffError("unreadable", "cannot read the TIFF directory of " + path +
                                          " (damaged or truncated file?)" + libtiffSays());
    }
    return tif;
}

// T must be the type libtiff stores for the tag (uint16 or uint32 here); the fallback also stands
// when the tag has neither a value nor a default.
template <typename T>
T fieldOr(TIFF* tif, ttag_t tag, T fallback)
{
    T value = fallback;
    if (TIFFGetFieldDefaulted(tif, tag, &value) != 1) {
        return fallback;
    }
    return value;
}

// The raw tag numbers of the pixel kind for a refusal, e.g. "1 sample(s) of 12 bit(s), sample
// format 1, photometric interpretation 1".
std::string pixelTypeText(const TiffInfo& info)
{
    std::ostringstream text;
    text << info.samplesPerPixel << " sample(s) of " << info.bitsPerSample << " bit(s), sample format "
         << info.sampleFormat << ", photometric interpretation " << info.photometric;
    return text.str();
}

// Reads the tags of the open directory into a TiffInfo, treating strips as tiles as wide as the
// image, and throws for empty images, codecs this libtiff lacks and pixel kinds the copy routines
// cannot place.
TiffInfo describe(TIFF* tif, const std::string& path)
{
    TiffInfo info;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Width and height stay 0 when the tags are absent, which the size check below refuses.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    info.width = width;
    info.height = height;
    info.samplesPerPixel = fieldOr<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    info.bitsPerSample = fieldOr<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    info.sampleFormat = fieldOr<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    info.planarConfig = fieldOr<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    info.compression = fieldOr<std::uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // Without a photometric tag, three or more samples are taken as RGB and anything else as grey.
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) {
        photometric = info.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    info.photometric = photometric;
    info.tiled = TIFFIsTiled(tif) != 0;
    info.bigTiff = TIFFIsBigTIFF(tif) != 0;
    if (info.tiled) {
        info.tileWidth = fieldOr<std::uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        info.tileHeight = fieldOr<std::uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
    } else {
        // A strip becomes a tile spanning the full width; its height is RowsPerStrip, clamped
        // because the tag may exceed the image height (its default is 2**32 - 1).
        info.tileWidth = width;
        info.tileHeight = std::min<std::uint64_t>(
            fieldOr<std::uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, height), height);
    }
    // A zero tile side would keep the stepping loops of readTiffRegion from advancing, so it is
    // refused here along with empty images.
    if (width == 0 || height == 0 || info.tileWidth == 0 || info.tileHeight == 0 ||
        info.samplesPerPixel == 0) {
        throw TiffError("unreadable", path + " has an image of no pixels or tiles of no size");
    }
    // Checked before any pixel is read, so a missing codec fails with advice rather than with a
    // decode error on the first tile.
    if (TIFFIsCODECConfigured(static_cast<std::uint16_t>(info.compression)) == 0) {
        std::ostringstream text;
        text << path << " is compressed by a method (TIFF compression " << info.compression
             << ") this build of libtiff cannot decode; convert it first, e.g. `tiffcp -c none "
                "in.tif out.tif` or `vips copy in.tif out.tif[tile,bigtiff]`";
        throw TiffError("compression", text.str());
    }

    const unsigned bits = info.bitsPerSample;
    const unsigned format = info.sampleFormat;
    bool typeKnown = true;
    // Bilevel needs one grey sample; 8-bit unsigned covers grey, RGB and palette alike, and the
    // photometric tests below decide which.
    if (bits == 1 && info.samplesPerPixel == 1 &&
        (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)) {
        info.type = SampleType::bilevel;
    } else if (bits == 8 && format == SAMPLEFORMAT_UINT) {
        info.type = SampleType::uint8;
    } else if (bits == 16 && format == SAMPLEFORMAT_UINT) {
        info.type = SampleType::uint16;
    } else if (bits == 16 && format == SAMPLEFORMAT_INT) {
        info.type = SampleType::int16;
    } else if (bits == 32 && format == SAMPLEFORMAT_IEEEFP) {
        info.type = SampleType::float32;
    } else if (bits == 64 && format == SAMPLEFORMAT_IEEEFP) {
        info.type = SampleType::float64;
    } else {
        typeKnown = false;
    }

    bool layoutKnown = true;
    // Only the first sample of a grey pixel is copied; white-is-zero is accepted just for 1-bit
    // images, which copyBits inverts.
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
        // Extra samples (alpha) are left out.
        info.samplesRead = 1;
        layoutKnown = photometric == PHOTOMETRIC_MINISBLACK || info.type == SampleType::bilevel;
    } else if (photometric == PHOTOMETRIC_RGB) {
        info.samplesRead = 3;
        // RGB with extra samples reads only the first three.
        layoutKnown = info.samplesPerPixel >= 3;
    } else if (photometric == PHOTOMETRIC_YCBCR && info.compression == COMPRESSION_JPEG &&
               info.type == SampleType::uint8 && info.planarConfig == PLANARCONFIG_CONTIG) {
        // libjpeg converts to RGB as it decodes.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // Three samples per pixel, matching the RGB that libjpeg hands back rather than the stored
        // YCbCr.
        info.samplesRead = 3;
        info.samplesPerPixel = 3;
    } else if (photometric == PHOTOMETRIC_PALETTE && info.samplesPerPixel == 1 &&
               (info.type == SampleType::uint8 || info.type == SampleType::uint16)) {
        std::uint16_t* red = nullptr;
        std::uint16_t* green = nullptr;
        std::uint16_t* blue = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1) {
            throw TiffError("unreadable", path + " is a palette image without a colour map");
        }
        // 2^bits entries per channel: 256 for 8-bit indices, 65536 for 16-bit. Red, green and blue
        // are stored one after another, copied out of libtiff's arrays before the file is closed.
        const std::size_t entries = std::size_t{1} << bits;
        info.colourMap.assign(red, red + entries);
        info.colourMap.insert(info.colourMap.end(), green, green + entries);
        info.colourMap.insert(info.colourMap.end(), blue, blue + entries);
        // Only the index is copied into the region; the colour map travels in info.
        info.samplesRead = 1;
    } else {
        layoutKnown = false;
    }
    // Both tests must pass: a known sample type in an unhandled layout (CMYK, say) is refused just
    // as an unknown type is.
    if (!typeKnown || !layoutKnown) {
        throw TiffError("pixelType",
                        path + " holds pixels of a kind that cannot be read in blocks (" +
                            pixelTypeText(info) +
                            "); readable: grey (8- or 16-bit unsigned, 16-bit signed, 32- or "
                            "64-bit float, 1-bit), RGB, palette and JPEG YCbCr images");
    }
    return info;
}

// The largest tile or strip decoded (256 MiB): real files' tiles and strips
// are far smaller; a compressed image in one strip cannot be read in blocks.
constexpr std::uint64_t kLargestChunk = std::uint64_t{1} << 28;

// The bytes of one decoded tile or strip: its place in the image and its
// rows, as libtiff hands them over.
struct Chunk {
    // Top-left of the chunk in image pixels; rows is cut at the image's bottom, while cols stays
    // the full tile width and the copies clip it against the region.
    std::uint64_t row0;
    std::uint64_t col0;
    std::uint64_t rows;
    std::uint64_t cols;
    // Bytes from one decoded row of the chunk to the next, as libtiff reports them.
    std::uint64_t rowBytes;
    unsigned samplesInChunk;  // samples per pixel in the buffer (1 when planes are separate)
    unsigned firstSample;     // the sample the buffer's first sample is
};

// Copies a height x width grid of Bytes-byte elements: element (y, x) from
// in + y * inStepY + x * inStepX to out + y * outStepY + x * outStepX. Done in
// squares of 64 bytes a side, so that the side read across and the side
// written across stay in the cache while a square is copied: a tile's rows
// become a block's columns (and back) at the speed of the memory rather than
// at one cache miss an element.
template <std::size_t Bytes>
void copyGrid(const unsigned char* in, std::uint64_t inStepY, std::uint64_t inStepX,
              unsigned char* out, std::uint64_t outStepY, std::uint64_t outStepX,
              std::uint64_t height, std::uint64_t width)
{
    // Square side in elements: 64 for bytes, 32 for 2-byte, 16 for 4-byte and 8 for 8-byte
    // samples, so each side spans 64 bytes.
    constexpr std::uint64_t kSide = Bytes >= 8 ? 8 : 64 / Bytes;
    for (std::uint64_t x0 = 0; x0 < width; x0 += kSide) {
        const std::uint64_t x1 = std::min(width, x0 + kSide);
        for (std::uint64_t y0 = 0; y0 < height; y0 += kSide) {
            const std::uint64_t y1 = std::min(height, y0 + kSide);
            for (std::uint64_t x = x0; x < x1; ++x) {
                const unsigned char* from = in + y0 * inStepY + x * inStepX;
                unsigned char* to = out + y0 * outStepY + x * outStepX;
                for (std::uint64_t y = y0; y < y1; ++y) {
                    std::memcpy(to, from, Bytes);
                    from += inStepY;
                    to += outStepY;
                }
            }
        }
    }
}

// Whether the host stores the low byte first; the 8 x 8 word transpose and the little-endian
// output both depend on it.
bool littleEndianHost()
{
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// One-byte pixels: a height x width part of a tile's rows (row y at
// in + y * inStepY) into a block's columns (column x at out + x * outStepX),
// eight rows of eight pixels at a time on little-endian hosts: loaded as
// eight words, transposed as an 8 x 8 matrix of bytes by swapping its
// off-diagonal halves, quarters and bytes, stored as eight words.
void copyByteGrid(const unsigned char* in, std::uint64_t inStepY, unsigned char* out,
                  std::uint64_t outStepX, std::uint64_t height, std::uint64_t width)
{
    // On a big-endian host the loaded words would hold their bytes in the other order, so the fast
    // path is switched off (height8 = width8 = 0) and the scalar loop below copies everything.
    const bool words = littleEndianHost();
    const std::uint64_t height8 = words ? height / 8 * 8 : 0;
    const std::uint64_t width8 = words ? width / 8 * 8 : 0;
    for (std::uint64_t x = 0; x < width8; x += 8) {
        for (std::uint64_t y = 0; y < height8; y += 8) {
            std::uint64_t w[8];
            // Word i holds row y + i; its byte j, counted from the lowest, is pixel (y + i, x +
            // j).
            for (int i = 0; i < 8; ++i) {
                std::memcpy(&w[i], in + (y + i) * inStepY + x, 8);
            }
            // Stage one trades the high half of w[i] with the low half of w[i + 4], swapping the 4
            // x 4 blocks across the diagonal; the next stages do the same with 2 x 2 blocks and
            // single bytes, after which word i holds column x + i.
            for (int i = 0; i < 4; ++i) {
                const std::uint64_t t = ((w[i] >> 32) ^ w[i + 4]) & 0x00000000FFFFFFFFULL;
                w[i] ^= t << 32;
                w[i + 4] ^= t;
            }
            for (int i : {0, 1, 4, 5}) {
                const std::uint64_t t = ((w[i] >> 16) ^ w[i + 2]) & 0x0000FFFF0000FFFFULL;
                w[i] ^= t << 16;
                w[i + 2] ^= t;
            }
            for (int i : {0, 2, 4, 6}) {
                const std::uint64_t t = ((w[i] >> 8) ^ w[i + 1]) & 0x00FF00FF00FF00FFULL;
                w[i] ^= t << 8;
                w[i + 1] ^= t;
            }
            // Each word is now eight consecutive rows of one column, stored at once.
            for (int i = 0; i < 8; ++i) {
                std::memcpy(out + (x + i) * outStepX + y, &w[i], 8);
            }
        }
    }
    // What is left: the columns right of the last eight, and below the last
    // eight rows.
    for (std::uint64_t x = 0; x < width; ++x) {
        // Columns the fast path covered resume at the first row it left; the rest start at row 0.
        // E.g. 10 x 13: columns 0..7 get rows 8 and 9 here, columns 8..12 all ten rows.
        for (std::uint64_t y = x < width8 ? height8 : 0; y < height; ++y) {
            out[x * outStepX + y] = in[y * inStepY + x];
        }
    }
}

// Copies the part of one decoded chunk inside the region into out, one column-major rows x cols
// plane per sample read: element (sample, row, col) sits at ((sample * cols + col) * rows + row) *
// Bytes.
template <std::size_t Bytes>
void copyChunk(const Chunk& chunk, const unsigned char* buffer, std::uint64_t row0,
               std::uint64_t col0, std::uint64_t rows, std::uint64_t cols, unsigned samplesRead,
               unsigned char* out)
{
    // The overlap of chunk and region in image coordinates; an empty overlap copies nothing.
    const std::uint64_t top = std::max(row0, chunk.row0);
    const std::uint64_t bottom = std::min(row0 + rows, chunk.row0 + chunk.rows);
    const std::uint64_t left = std::max(col0, chunk.col0);
    const std::uint64_t right = std::min(col0 + cols, chunk.col0 + chunk.cols);
    if (bottom <= top || right <= left) {
        return;
    }
    for (unsigned s = 0; s < chunk.samplesInChunk; ++s) {
        const unsigned sample = chunk.firstSample + s;
        // Samples past samplesRead (alpha and other extras) are skipped; with separate planes
        // their chunks are never read, as the plane loop stops at samplesRead.
        if (sample >= samplesRead) {
            break;
        }
        // One-byte single-sample data goes through the 8 x 8 transpose; interleaved samples take
        // the element loop, since their bytes are not adjacent.
        if (Bytes == 1 && chunk.samplesInChunk == 1) {
            copyByteGrid(buffer + (top - chunk.row0) * chunk.rowBytes + (left - chunk.col0),
                         chunk.rowBytes, out + (sample * cols + (left - col0)) * rows + (top - row0),
                         rows, bottom - top, right - left);
            continue;
        }
        for (std::uint64_t x = left; x < right; ++x) {
            // Sample s of pixel x within a chunk row: a pixel's samples are interleaved.
            const unsigned char* in =
                buffer + ((x - chunk.col0) * chunk.samplesInChunk + s) * Bytes;
            unsigned char* column =
                out + ((sample * cols + (x - col0)) * rows + (top - row0)) * Bytes;
            for (std::uint64_t y = top; y < bottom; ++y) {
                std::memcpy(column, in + (y - chunk.row0) * chunk.rowBytes, Bytes);
                column += Bytes;
            }
        }
    }
}

// One-bit pixels, most significant bit first, become one byte of 0 or 1 in a single column-major
// plane; white-is-zero is inverted so that 1 always means white.
void copyBits(const Chunk& chunk, const unsigned char* buffer, std::uint64_t row0,
              std::uint64_t col0, std::uint64_t rows, std::uint64_t cols, bool whiteIsZero,
              unsigned char* out)
{
    const std::uint64_t top = std::max(row0, chunk.row0);
    const std::uint64_t bottom = std::min(row0 + rows, chunk.row0 + chunk.rows);
    const std::uint64_t left = std::max(col0, chunk.col0);
    const std::uint64_t right = std::min(col0 + cols, chunk.col0 + chunk.cols);
    for (std::uint64_t x = left; x < right; ++x) {
        const std::uint64_t bit = x - chunk.col0;
        for (std::uint64_t y = top; y < bottom; ++y) {
            // Pixel x of a row is bit 7 - x % 8 of byte x / 8: pixel 10 is bit 5 of byte 1.
            const unsigned char byte = buffer[(y - chunk.row0) * chunk.rowBytes + bit / 8];
            const unsigned char on = static_cast<unsigned char>((byte >> (7 - bit % 8)) & 1U);
            out[(x - col0) * rows + (y - row0)] = whiteIsZero ? static_cast<unsigned char>(1U - on) : on;
        }
    }
}

}  // namespace

// Bytes per element of the region: a bilevel pixel takes a whole byte, as copyBits writes it.
std::size_t bytesPerSample(SampleType type)
{
    switch (type) {
    case SampleType::uint8:
    case SampleType::bilevel:
        return 1;
    case SampleType::uint16:
    case SampleType::int16:
        return 2;
    case SampleType::float32:
        return 4;
    case SampleType::float64:
        return 8;
    }
    // Reached only for a value outside the enumeration.
    return 1;
}

// Opens, describes and closes the file; nothing is kept between calls, so readTiffRegion repeats
// the same checks.
TiffInfo readTiffInfo(const std::string& path)
{
    // Declared before the handle, so it outlives it and TIFFClose's messages still reach our
    // handler.
    const HandlerScope handlers;
    TiffHandle tif = openTiff(path);
    return describe(tif.get(), path);
}

// Reads the rows x cols region whose zero-based top-left is (row0, col0) into out, which must hold
// samplesRead planes of rows * cols elements of bytesPerSample(type) bytes (one plane for grey,
// palette and bilevel).
void readTiffRegion(const std::string& path, std::uint64_t row0, std::uint64_t col0,
                    std::uint64_t rows, std::uint64_t cols, void* out)
{
    const HandlerScope handlers;
    TiffHandle tif = openTiff(path);
    TIFF* t = tif.get();
    const TiffInfo info = describe(t, path);
    // Bounds come before the empty-region return, so an empty region outside the image is still
    // refused; the message shows one-based ranges.
    if (row0 + rows > info.height || col0 + cols > info.width) {
        std::ostringstream text;
        text << "the region of rows " << row0 + 1 << ".." << row0 + rows << " and columns "
             << col0 + 1 << ".." << col0 + cols << " lies outside the " << info.height << " x "
             << info.width << " image of " << path;
        throw TiffError("region", text.str());
    }
    if (rows == 0 || cols == 0) {
        return;
    }
    // Separate planes keep each sample in chunks of its own; planes then counts the samples read,
    // one pass of the loop each.
    const bool separate = info.planarConfig == PLANARCONFIG_SEPARATE && info.samplesPerPixel > 1;
    const unsigned planes = separate ? info.samplesRead : 1;
    const std::size_t bytes = bytesPerSample(info.type);
    auto* target = static_cast<unsigned char*>(out);

    // One buffer of the full chunk size is decoded into for every tile or strip.
    const tmsize_t chunkBytes = info.tiled ? TIFFTileSize(t) : TIFFStripSize(t);
    const tmsize_t rowBytes = info.tiled ? TIFFTileRowSize(t) : TIFFScanlineSize(t);
    if (chunkBytes <= 0 || rowBytes <= 0) {
        throw TiffError("unreadable", "cannot size the tiles or strips of " + path + libtiffSays());
    }
    // Refused before allocating, so the buffer never exceeds 256 MiB.
    if (static_cast<std::uint64_t>(chunkBytes) > kLargestChunk) {
        std::ostringstream text;
        text << path << " holds " << (info.tiled ? "tiles" : "strips") << " of " << chunkBytes
             << " bytes; blocks are read from tiles or strips of at most " << kLargestChunk
             << " bytes: rewrite it tiled, e.g. `vips copy in.tif out.tif[tile,bigtiff]`";
        throw TiffError("chunkSize", text.str());
    }
    std::vector<unsigned char> buffer(static_cast<std::size_t>(chunkBytes));

    // Loops start at the chunk holding the region's corner: row0 = 300 with 256-row tiles starts
    // at row 256.
    const std::uint64_t firstRow = row0 / info.tileHeight * info.tileHeight;
    const std::uint64_t firstCol = col0 / info.tileWidth * info.tileWidth;
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (std::uint64_t y = firstRow; y < row0 + rows; y += info.tileHeight) {
            for (std::uint64_t x = firstCol; x < col0 + cols; x += info.tileWidth) {
                // The bottom chunk holds only the image's remaining rows; the width stays the full
                // tile width.
                Chunk chunk{y, x, std::min(info.tileHeight, info.height - y), info.tileWidth,
                            static_cast<std::uint64_t>(rowBytes),
                            separate ? 1U : info.samplesPerPixel, plane};
                tmsize_t got = 0;
                std::uint32_t index = 0;
                if (info.tiled) {
                    index = TIFFComputeTile(t, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), 0,
                                            static_cast<std::uint16_t>(plane));
                    got = TIFFReadEncodedTile(t, index, buffer.data(), chunkBytes);
                } else {
                    index = TIFFComputeStrip(t, static_cast<std::uint32_t>(y),
                                             static_cast<std::uint16_t>(plane));
                    got = TIFFReadEncodedStrip(t, index, buffer.data(), chunkBytes);
                }
                // Only the rows inside the image must have been decoded: a last strip is shorter,
                // so got below chunkBytes is no error by itself.
                const std::uint64_t needed = chunk.rows * chunk.rowBytes;
                if (got < 0 || static_cast<std::uint64_t>(got) < needed) {
                    std::ostringstream text;
                    text << (info.tiled ? "tile " : "strip ") << index << " of " << path
                         << " (rows from " << y + 1 << ", columns from " << x + 1
                         << ") cannot be read or decoded: the file is damaged or truncated"
                         << libtiffSays();
                    throw TiffError("unreadable", text.str());
                }
                // Bilevel goes to copyBits; otherwise the sample size picks the copyChunk
                // specialisation.
                if (info.type == SampleType::bilevel) {
                    copyBits(chunk, buffer.data(), row0, col0, rows, cols,
                             info.photometric == PHOTOMETRIC_MINISWHITE, target);
                } else if (bytes == 1) {
                    copyChunk<1>(chunk, buffer.data(), row0, col0, rows, cols, info.samplesRead, target);
                } else if (bytes == 2) {
                    copyChunk<2>(chunk, buffer.data(), row0, col0, rows, cols, info.samplesRead, target);
                } else if (bytes == 4) {
                    copyChunk<4>(chunk, buffer.data(), row0, col0, rows, cols, info.samplesRead, target);
                } else {
                    copyChunk<8>(chunk, buffer.data(), row0, col0, rows, cols, info.samplesRead, target);
                }
            }
        }
    }
}

// ---- the tiled output ----

namespace {

// The 16-byte BigTIFF header is followed directly by the directory: an 8-byte entry count, twelve
// 20-byte entries and an 8-byte next-directory offset, 256 bytes in all.
constexpr std::uint64_t kHeaderBytes = 16;
constexpr std::uint64_t kEntryCount = 12;
constexpr std::uint64_t kDirectoryBytes = 8 + kEntryCount * 20 + 8;
// Tile data starts on a 4096-byte boundary; each tile's offset is then a multiple of 4096 whenever
// tileBytes is.
constexpr std::uint64_t kTileAlignment = 4096;

// Writes the low width bytes of value at at, least significant first, as the 'II' header promises.
void put(std::vector<unsigned char>& bytes, std::uint64_t at, std::uint64_t value, unsigned width)
{
    for (unsigned k = 0; k < width; ++k) {
        bytes[at + k] = static_cast<unsigned char>(value >> (8 * k));
    }
}

unsigned bitsOf(OutputKind kind)
{
    switch (kind) {
    case OutputKind::float64:
        return 64;
    case OutputKind::float32:
        return 32;
    case OutputKind::uint16:
        return 16;
    case OutputKind::uint8:
        return 8;
    }
    // Reached only for a value outside the enumeration.
    return 64;
}

// errno is read once, before any string is built; a full disk or an exceeded quota gets advice.
std::string systemError(const std::string& what, const std::string& path)
{
    const int code = errno;
    std::string text = "cannot " + what + " " + path + ": " + std::strerror(code);
    if (code == ENOSPC || code == EDQUOT) {
        text += " (the disk is full: free space, or choose another output folder)";
    }
    return text;
}

int openForWriting(const std::string& path)
{
    // No O_TRUNC: an existing file is opened in place, so the tile writers can reopen the file
    // prepareTiledFile laid out. The umask narrows 0666.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw TiffError("writeFailed", systemError("open", path));
    }
    return fd;
}

// pwrite at explicit offsets needs no file position; the loop carries on after a partial write and
// retries after a signal.
void writeAll(int fd, const unsigned char* data, std::uint64_t size, std::uint64_t offset,
              const std::string& path)
{
    while (size > 0) {
        const ssize_t wrote = ::pwrite(fd, data, static_cast<std::size_t>(size), static_cast<off_t>(offset));
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw TiffError("writeFailed", systemError("write", path));
        }
        // A write of nothing would loop forever, so it is reported as a full disk.
        if (wrote == 0) {
            errno = ENOSPC;
            throw TiffError("writeFailed", systemError("write", path));
        }
        data += wrote;
        size -= static_cast<std::uint64_t>(wrote);
        offset += static_cast<std::uint64_t>(wrote);
    }
}

// Owns a descriptor: the destructor closes it quietly when an error unwinds, while close(path) is
// the normal end and throws when closing fails.
struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    void close(const std::string& path)
    {
        // fd becomes -1 before closing, so the destructor never closes it again, even when close
        // throws.
        const int descriptor = fd;
        fd = -1;
        if (::close(descriptor) != 0) {
            throw TiffError("writeFailed", systemError("close", path));
        }
    }
    int fd;
};

}  // namespace

// 8, 4, 2 or 1 bytes per output sample.
std::uint64_t TiledLayout::sampleBytes() const { return bitsOf(kind) / 8; }

// Header, directory and, for more than one tile, two 8-byte arrays of tile offsets and byte
// counts, rounded up to 4096: one tile, 272 -> 4096; 300 tiles, 16 + 256 + 4800 = 5072 -> 8192.
std::uint64_t TiledLayout::firstTileOffset() const
{
    // A single tile needs no arrays: its offset and count fit in the directory entry's 8-byte
    // value field.
    const std::uint64_t arrays = tileCount() > 1 ? 16 * tileCount() : 0;
    const std::uint64_t end = kHeaderBytes + kDirectoryBytes + arrays;
    return (end + kTileAlignment - 1) / kTileAlignment * kTileAlignment;
}

// Throws a "layout" TiffError unless both sides lie in 1 .. 4294967295 (they are written as 32-bit
// LONG values) and both tile sides are multiples of 16 from 16 to 65536.
void checkLayout(const TiledLayout& layout)
{
    std::ostringstream text;
    if (layout.height == 0 || layout.width == 0 || layout.height > 0xFFFFFFFFULL ||
        layout.width > 0xFFFFFFFFULL) {
        text << "an output of " << layout.height << " x " << layout.width
             << " pixels cannot be a TIFF image (each side 1 .. 4294967295)";
    } else if (layout.tileHeight == 0 || layout.tileWidth == 0 || layout.tileHeight % 16 != 0 ||
               layout.tileWidth % 16 != 0 || layout.tileHeight > 65536 || layout.tileWidth > 65536) {
        text << "tiles of " << layout.tileHeight << " x " << layout.tileWidth
             << " pixels: each side of a TIFF tile is a multiple of 16 (16 .. 65536)";
    } else {
        return;
    }
    throw TiffError("layout", text.str());
}

// Builds every byte before the first tile: header, one directory and the offset and count arrays,
// zero-padded to firstTileOffset. Tiles are placed back to back in row-major tile order, each
// tileBytes long, which is how writeTiles computes where each goes.
std::vector<unsigned char> layoutHead(const TiledLayout& layout)
{
    checkLayout(layout);
    const std::uint64_t tiles = layout.tileCount();
    std::vector<unsigned char> head(layout.firstTileOffset(), 0);
    head[0] = 'I';
    head[1] = 'I';
    // 43 marks BigTIFF; the next two words are the offset size (8) and a reserved zero.
    put(head, 2, 43, 2);  // BigTIFF
    put(head, 4, 8, 2);   // offsets of 8 bytes
    put(head, 6, 0, 2);
    put(head, 8, kHeaderBytes, 8);  // the one directory

    const std::uint64_t offsetsAt = kHeaderBytes + kDirectoryBytes;
    const std::uint64_t countsAt = offsetsAt + 8 * tiles;
    // TIFF field types SHORT, LONG and LONG8.
    constexpr unsigned kShort = 3;
    constexpr unsigned kLong = 4;
    constexpr unsigned kLong8 = 16;
    const bool floating = layout.kind == OutputKind::float64 || layout.kind == OutputKind::float32;
    struct Entry {
        unsigned tag;
        unsigned type;
        std::uint64_t count;
        std::uint64_t value;
    };
    // In ascending tag order, as TIFF requires.
    const Entry entries[kEntryCount] = {
        {TIFFTAG_IMAGEWIDTH, kLong, 1, layout.width},
        {TIFFTAG_IMAGELENGTH, kLong, 1, layout.height},
        {TIFFTAG_BITSPERSAMPLE, kShort, 1, bitsOf(layout.kind)},
        {TIFFTAG_COMPRESSION, kShort, 1, COMPRESSION_NONE},
        {TIFFTAG_PHOTOMETRIC, kShort, 1, PHOTOMETRIC_MINISBLACK},
        {TIFFTAG_SAMPLESPERPIXEL, kShort, 1, 1},
        {TIFFTAG_PLANARCONFIG, kShort, 1, PLANARCONFIG_CONTIG},
        {TIFFTAG_TILEWIDTH, kLong, 1, layout.tileWidth},
        {TIFFTAG_TILELENGTH, kLong, 1, layout.tileHeight},
        {TIFFTAG_TILEOFFSETS, kLong8, tiles, tiles > 1 ? offsetsAt : layout.firstTileOffset()},
        {TIFFTAG_TILEBYTECOUNTS, kLong8, tiles, tiles > 1 ? countsAt : layout.tileBytes()},
        {TIFFTAG_SAMPLEFORMAT, kShort, 1,
         static_cast<std::uint64_t>(floating ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT)},
    };
    // Each entry: tag (2 bytes), type (2), count (8), value or offset (8); the value is written as
    // 8 little-endian bytes, so a SHORT or LONG reads the same number from its first bytes.
    std::uint64_t at = kHeaderBytes;
    put(head, at, kEntryCount, 8);
    at += 8;
    for (const Entry& entry : entries) {
        put(head, at, entry.tag, 2);
        put(head, at + 2, entry.type, 2);
        put(head, at + 4, entry.count, 8);
        put(head, at + 12, entry.value, 8);
        at += 20;
    }
    put(head, at, 0, 8);  // no further directory
    if (tiles > 1) {
        for (std::uint64_t k = 0; k < tiles; ++k) {
            // Tile k starts at firstTileOffset + k * tileBytes; edge tiles too take the full
            // tileBytes.
            put(head, offsetsAt + 8 * k, layout.firstTileOffset() + k * layout.tileBytes(), 8);
            put(head, countsAt + 8 * k, layout.tileBytes(), 8);
        }
    }
    return head;
}

// Must come before any tile is written: writes the head, then extends the file to fileBytes with
// ftruncate, so the tile area exists and reads as zeros until written.
void prepareTiledFile(const std::string& path, const TiledLayout& layout)
{
    const std::vector<unsigned char> head = layoutHead(layout);
    Descriptor file(openForWriting(path));
    writeAll(file.fd, head.data(), head.size(), 0, path);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) {
        throw TiffError("writeFailed", systemError("examine", path));
    }
    // Only a shorter file is extended; ftruncate never shortens it here.
    if (static_cast<std::uint64_t>(status.st_size) < layout.fileBytes() &&
        ::ftruncate(file.fd, static_cast<off_t>(layout.fileBytes())) != 0) {
        throw TiffError("writeFailed", systemError("extend", path));
    }
    // Closed explicitly, so a failing close throws rather than passing unnoticed in the
    // destructor.
    file.close(path);
}

namespace {

// Maps v to round((v + offset) * scale) clamped to 0 .. top, and NaN to 0; with offset 0 and scale
// 255: 0.5 -> 127.5 -> 128, -0.2 -> 0, 2.0 -> 510 -> 255.
template <typename T>
void scaleInto(const double* map, std::size_t n, double offset, double scale, double top, T* out)
{
    for (std::size_t k = 0; k < n; ++k) {
        const double v = std::round((map[k] + offset) * scale);
        // NaN is tested before the clamp because std::max and std::min would pass it on to the
        // cast; infinities clamp to 0 or top.
        out[k] = std::isnan(v) ? T{0} : static_cast<T>(std::min(std::max(v, 0.0), top));
    }
}

}  // namespace

// Converts n map values to the output kind: float64 is copied, float32 narrowed, and offset and
// scale are used by the integer kinds only.
void convertMap(const double* map, std::size_t n, OutputKind kind, double offset, double scale,
                void* out)
{
    switch (kind) {
    case OutputKind::float64:
        std::memcpy(out, map, n * sizeof(double));
        break;
    case OutputKind::float32: {
        auto* target = static_cast<float*>(out);
        for (std::size_t k = 0; k < n; ++k) {
            target[k] = static_cast<float>(map[k]);
        }
        break;
    }
    case OutputKind::uint8:
        scaleInto(map, n, offset, scale, 255.0, static_cast<std::uint8_t*>(out));
        break;
    case OutputKind::uint16:
        scaleInto(map, n, offset, scale, 65535.0, static_cast<std::uint16_t*>(out));
        break;
    }
}

namespace {

// A region must start on a tile corner and end on a tile boundary or the output's edge, so each
// tile is written whole at once: with 1000 rows in 256-row tiles, 232 rows from row 768 pass, 300
// rows from row 0 do not.
void checkRegion(const TiledLayout& layout, std::uint64_t row0, std::uint64_t col0,
                 std::uint64_t rows, std::uint64_t cols)
{
    const bool endsOnTiles = (row0 + rows == layout.height || (row0 + rows) % layout.tileHeight == 0) &&
                             (col0 + cols == layout.width || (col0 + cols) % layout.tileWidth == 0);
    if (row0 % layout.tileHeight != 0 || col0 % layout.tileWidth != 0 || !endsOnTiles ||
        row0 + rows > layout.height || col0 + cols > layout.width || rows == 0 || cols == 0) {
        std::ostringstream text;
        text << "a region of " << rows << " x " << cols << " at row " << row0 + 1 << ", column "
             << col0 + 1 << " is not made of whole " << layout.tileHeight << " x "
             << layout.tileWidth << " tiles of the " << layout.height << " x " << layout.width
             << " output";
        throw TiffError("region", text.str());
    }
}

// Writes the region's tiles one at a time from one tile buffer: FILL (tile,
// first row and column in the region, rows and columns of it in the tile)
// puts the region's part into the tile's top left corner, row-major; the rest
// of an edge tile stays zero.
template <typename Fill>
void writeTiles(const std::string& path, const TiledLayout& layout, std::uint64_t row0,
                std::uint64_t col0, std::uint64_t rows, std::uint64_t cols, const Fill& fill)
{
    // Both checks run before the file is opened, so a refused layout or region leaves the file
    // untouched.
    checkLayout(layout);
    checkRegion(layout, row0, col0, rows, cols);
    const std::uint64_t bytes = layout.sampleBytes();
    std::vector<unsigned char> tile(static_cast<std::size_t>(layout.tileBytes()));
    Descriptor file(openForWriting(path));
    for (std::uint64_t y = row0; y < row0 + rows; y += layout.tileHeight) {
        for (std::uint64_t x = col0; x < col0 + cols; x += layout.tileWidth) {
            // Rows and columns of this tile inside the region: the last tile of 1000 rows in
            // 256-row tiles holds 232.
            const std::uint64_t validRows = std::min(layout.tileHeight, row0 + rows - y);
            const std::uint64_t validCols = std::min(layout.tileWidth, col0 + cols - x);
            // The buffer is reused and fill overwrites a full tile entirely, so only edge tiles
            // need zeroing to keep their padding zero.
            if (validRows < layout.tileHeight || validCols < layout.tileWidth) {
                std::fill(tile.begin(), tile.end(), 0);
            }
            fill(tile.data(), y - row0, x - col0, validRows, validCols);
            // The file declares little-endian, so on a big-endian host each sample's bytes are
            // reversed before writing.
            if (!littleEndianHost()) {
                for (std::size_t k = 0; k < tile.size(); k += bytes) {
                    std::reverse(tile.begin() + static_cast<std::ptrdiff_t>(k),
                                 tile.begin() + static_cast<std::ptrdiff_t>(k + bytes));
                }
            }
            // Tiles are numbered row by row across the whole output, matching the offset arrays of
            // layoutHead.
            const std::uint64_t index = (y / layout.tileHeight) * layout.tilesAcross() + x / layout.tileWidth;
            writeAll(file.fd, tile.data(), tile.size(),
                     layout.firstTileOffset() + index * layout.tileBytes(), path);
        }
    }
#if defined(__linux__)
    // The region's tiles start on their way to the disk now, while the next
    // blocks are computed, rather than all at the flush before the rename.
    // Only a start: syncFile still waits for them; an error here is left for
    // it to report.
    const std::uint64_t first = (row0 / layout.tileHeight) * layout.tilesAcross() + col0 / layout.tileWidth;
    // The range runs in file order from the region's first tile to its last, spanning every tile
    // numbered between them.
    const std::uint64_t last = ((row0 + rows - 1) / layout.tileHeight) * layout.tilesAcross() +
                               (col0 + cols - 1) / layout.tileWidth;
    (void)::sync_file_range(file.fd, static_cast<off_t>(layout.firstTileOffset() + first * layout.tileBytes()),
                            static_cast<off_t>((last + 1 - first) * layout.tileBytes()),
                            SYNC_FILE_RANGE_WRITE);
#endif
    // Closed explicitly, so a failing close is reported.
    file.close(path);
}

// The region's rows x cols part at (top, left) (column-major, REGION_ROWS
// rows) into a row-major tile of TILE_WIDTH columns.
template <std::size_t Bytes>
void regionToTile(const unsigned char* region, std::uint64_t regionRows, std::uint64_t top,
                  std::uint64_t left, std::uint64_t rows, std::uint64_t cols,
                  std::uint64_t tileWidth, unsigned char* tile)
{
    // The region is column-major (down a row: Bytes; right a column: regionRows * Bytes) and the
    // tile row-major (down: tileWidth * Bytes; right: Bytes); reading starts at element (top,
    // left).
    copyGrid<Bytes>(region + (left * regionRows + top) * Bytes, Bytes, regionRows * Bytes, tile,
                    tileWidth * Bytes, Bytes, rows, cols);
}

}  // namespace

// Writes a column-major region of rows x cols values already in the output's sample type, as whole
// tiles.
void writeTiledRegion(const std::string& path, const TiledLayout& layout, std::uint64_t row0,
                      std::uint64_t col0, std::uint64_t rows, std::uint64_t cols,
                      const void* region)
{
    const auto* source = static_cast<const unsigned char*>(region);
    const std::uint64_t width = layout.tileWidth;
    writeTiles(path, layout, row0, col0, rows, cols,
               [&](unsigned char* tile, std::uint64_t top, std::uint64_t left, std::uint64_t validRows,
                   std::uint64_t validCols) {
                   // The element size picks the copyGrid specialisation; 8 covers float64.
                   switch (layout.sampleBytes()) {
                   case 1:
                       regionToTile<1>(source, rows, top, left, validRows, validCols, width, tile);
                       break;
                   case 2:
                       regionToTile<2>(source, rows, top, left, validRows, validCols, width, tile);
                       break;
                   case 4:
                       regionToTile<4>(source, rows, top, left, validRows, validCols, width, tile);
                       break;
                   default:
                       regionToTile<8>(source, rows, top, left, validRows, validCols, width, tile);
                       break;
                   }
               });
}

// Writes a column-major region of doubles in the layout's kind; float64 needs no conversion and
// goes straight from the map.
void writeTiledMap(const std::string& path, const TiledLayout& layout, std::uint64_t row0,
                   std::uint64_t col0, std::uint64_t rows, std::uint64_t cols, const double* map,
                   double offset, double scale)
{
    if (layout.kind == OutputKind::float64) {
        writeTiledRegion(path, layout, row0, col0, rows, cols, map);
        return;
    }
    // Other kinds: the tile's doubles first, then converted row by row.
    const std::uint64_t width = layout.tileWidth;
    const std::uint64_t bytes = layout.sampleBytes();
    // One tile of doubles, reused for every tile: 256 x 256 tiles take 512 KiB.
    std::unique_ptr<double[]> doubles(new double[layout.tileHeight * layout.tileWidth]);
    const auto* source = reinterpret_cast<const unsigned char*>(map);
    auto* scratch = reinterpret_cast<unsigned char*>(doubles.get());
    writeTiles(path, layout, row0, col0, rows, cols,
               [&](unsigned char* tile, std::uint64_t top, std::uint64_t left, std::uint64_t validRows,
                   std::uint64_t validCols) {
                   // The transpose fills the scratch row-major with a stride of tileWidth doubles,
                   // the stride the output tile keeps in its own sample size, so row y converts
                   // from doubles + y * width into tile + y * width * bytes.
                   regionToTile<8>(source, rows, top, left, validRows, validCols, width, scratch);
                   for (std::uint64_t y = 0; y < validRows; ++y) {
                       convertMap(doubles.get() + y * width, static_cast<std::size_t>(validCols),
                                  layout.kind, offset, scale, tile + y * width * bytes);
                   }
               });
}

// Reopens the file and waits until its data, including writes sync_file_range started, reaches the
// disk, then closes it with the close checked.
void syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        throw TiffError("writeFailed", systemError("open", path));
    }
    Descriptor file(fd);
    if (::fsync(file.fd) != 0) {
        throw TiffError("writeFailed", systemError("flush", path));
    }
    file.close(path);
}

}  // namespace vesk::large
