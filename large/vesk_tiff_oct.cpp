// vesk_tiff: the block reader and writer of vesk_large for GNU Octave, a thin
// gateway over tiff_blocks.h. One function with a command as its first
// argument, so that one .oct file holds all of it.
#include <octave/oct.h>
#include <octave/ov-struct.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tiff_blocks.h"

namespace {

using vesk::large::OutputKind;
using vesk::large::SampleType;
using vesk::large::TiffError;
using vesk::large::TiffInfo;
using vesk::large::TiledLayout;

const char* const kUsage =
    "vesk_tiff: the first argument is a command: 'info', 'read', 'prepare', 'write' or 'sync' "
    "(see help vesk_tiff)";

// Raises an Octave error whose identifier is "vesk_tiff:" followed by reason, so a reason of
// "usage" gives vesk_tiff:usage. Octave's error functions throw rather than return, which lets
// callers such as kindOf and dispatch end on a refusal without a return statement.
[[noreturn]] void refuse(const std::string& reason, const std::string& message)
{
    error_with_id(("vesk_tiff:" + reason).c_str(), "vesk_tiff: %s", message.c_str());
}

// k is the zero-based position in args, with the command at 0. A missing argument and a non-text
// argument get the same usage refusal, which names the argument by what.
std::string textArgument(const octave_value_list& args, int k, const char* what)
{
    if (args.length() <= k || !args(k).is_string()) {
        refuse("usage", std::string(what) + " must be given as text");
    }
    return args(k).string_value();
}

// A vector of N whole numbers >= least.
std::vector<std::uint64_t> wholeNumbers(const octave_value_list& args, int k, octave_idx_type n,
                                        double least, const char* what)
{
    // The count must be exactly n. A row, a column or any other shape of n elements is accepted,
    // because only numel is checked and the values are read in storage order.
    if (args.length() <= k || !args(k).isnumeric() || args(k).numel() != n) {
        refuse("usage", std::string(what) + " must be " + std::to_string(n) + " whole number(s)");
    }
    const NDArray values = args(k).array_value();
    std::vector<std::uint64_t> result;
    for (octave_idx_type j = 0; j < n; ++j) {
        const double v = values(j);
        // Written as !(v >= least) so that NaN, which fails every comparison, is refused too. The
        // 9.0e15 cap stays below 2^53, where doubles still hold every whole number exactly, so the
        // cast below cannot lose digits.
        if (!(v >= least) || v != std::floor(v) || v > 9.0e15) {
            refuse("usage", std::string(what) + " must be whole numbers of at least " +
                                std::to_string(static_cast<int>(least)));
        }
        result.push_back(static_cast<std::uint64_t>(v));
    }
    return result;
}

// Gives the Octave class that a read of this sample type returns, reported as info.Class. The
// return after the switch covers a value outside the listed enumerators.
const char* className(SampleType type)
{
    switch (type) {
    case SampleType::uint8:
        return "uint8";
    case SampleType::uint16:
        return "uint16";
    case SampleType::int16:
        return "int16";
    case SampleType::float32:
        return "single";
    case SampleType::float64:
        return "double";
    case SampleType::bilevel:
        return "logical";
    }
    return "uint8";
}

octave_value colourMapOf(const TiffInfo& info)
{
    // A non-palette image gives an empty 0x3 map, the shape imread gives for "no colour map".
    if (info.colourMap.empty()) {
        return Matrix(0, 3);
    }
    // The colour map is stored as three planes, every red entry, then every green, then every
    // blue. A 768-entry map gives 256 rows, and row k of column c comes from colourMap[c*256+k].
    // Dividing by 65535 scales the 16-bit entries to 0..1.
    const octave_idx_type entries = static_cast<octave_idx_type>(info.colourMap.size() / 3);
    Matrix map(entries, 3);
    for (octave_idx_type c = 0; c < 3; ++c) {
        for (octave_idx_type k = 0; k < entries; ++k) {
            map(k, c) = info.colourMap[static_cast<std::size_t>(c * entries + k)] / 65535.0;
        }
    }
    return map;
}

octave_value infoStruct(const TiffInfo& info)
{
    octave_scalar_map s;
    // Every count is handed to Octave as a double, the class Octave uses for plain numbers in a
    // struct.
    s.assign("Height", static_cast<double>(info.height));
    s.assign("Width", static_cast<double>(info.width));
    s.assign("Class", std::string(className(info.type)));
    s.assign("Samples", static_cast<double>(info.samplesRead));
    s.assign("SamplesPerPixel", static_cast<double>(info.samplesPerPixel));
    s.assign("BitsPerSample", static_cast<double>(info.bitsPerSample));
    s.assign("Photometric", static_cast<double>(info.photometric));
    s.assign("Compression", static_cast<double>(info.compression));
    s.assign("Tiled", info.tiled);
    // ChunkSize is [tileHeight tileWidth], rows first, matching the [rows cols] order of every
    // other size in this gateway.
    RowVector chunk(2);
    chunk(0) = static_cast<double>(info.tileHeight);
    chunk(1) = static_cast<double>(info.tileWidth);
    s.assign("ChunkSize", chunk);
    s.assign("BigTIFF", info.bigTiff);
    s.assign("Colormap", colourMapOf(info));
    return s;
}

template <typename ArrayType>
octave_value readInto(const std::string& path, const TiffInfo& info, std::uint64_t row0,
                      std::uint64_t col0, std::uint64_t rows, std::uint64_t cols)
{
    // The region is rows x cols, plus a third dimension only when more than one sample per pixel
    // is read, so a one-sample image comes back as a plain matrix. fortran_vec hands
    // readTiffRegion the array's own column-major storage of rows*cols*samples elements.
    dim_vector dims(static_cast<octave_idx_type>(rows), static_cast<octave_idx_type>(cols));
    if (info.samplesRead > 1) {
        dims.resize(3);
        dims(2) = static_cast<octave_idx_type>(info.samplesRead);
    }
    ArrayType region(dims);
    vesk::large::readTiffRegion(path, row0, col0, rows, cols, region.fortran_vec());
    return region;
}

octave_value_list readRegion(const octave_value_list& args)
{
    // Exactly four arguments: the command, the file, the row range and the column range.
    if (args.length() != 4) {
        refuse("usage", "vesk_tiff ('read', FILE, [FIRST_ROW LAST_ROW], [FIRST_COL LAST_COL])");
    }
    const std::string path = textArgument(args, 1, "the file");
    const std::vector<std::uint64_t> rowRange = wholeNumbers(args, 2, 2, 1, "the rows");
    const std::vector<std::uint64_t> colRange = wholeNumbers(args, 3, 2, 1, "the columns");
    const TiffInfo info = vesk::large::readTiffInfo(path);
    // Ranges are 1-based and inclusive, and the last may be the first minus one to ask for
    // nothing. [3 7] gives row0 2 and 5 rows, while [5 4] gives 0 rows. Both firsts are at least
    // 1, so subtracting 1 cannot wrap around.
    if (rowRange[1] < rowRange[0] - 1 || colRange[1] < colRange[0] - 1) {
        refuse("region", "the last row and column must not lie before the first minus one");
    }
    const std::uint64_t row0 = rowRange[0] - 1;
    const std::uint64_t col0 = colRange[0] - 1;
    const std::uint64_t rows = rowRange[1] + 1 - rowRange[0];
    const std::uint64_t cols = colRange[1] + 1 - colRange[0];
    octave_value region;
    // Each sample type gets the Octave array whose element size and type match the samples, so the
    // region read fills the buffer exactly.
    switch (info.type) {
    case SampleType::uint8:
        region = readInto<uint8NDArray>(path, info, row0, col0, rows, cols);
        break;
    case SampleType::uint16:
        region = readInto<uint16NDArray>(path, info, row0, col0, rows, cols);
        break;
    case SampleType::int16:
        region = readInto<int16NDArray>(path, info, row0, col0, rows, cols);
        break;
    case SampleType::float32:
        region = readInto<FloatNDArray>(path, info, row0, col0, rows, cols);
        break;
    case SampleType::float64:
        region = readInto<NDArray>(path, info, row0, col0, rows, cols);
        break;
    case SampleType::bilevel:
        region = readInto<boolNDArray>(path, info, row0, col0, rows, cols);
        break;
    }
    // The colour map is always returned second, empty for a non-palette image, so [block, map]
    // works for every file.
    return ovl(region, colourMapOf(info));
}

// The block's class decides the output kind. int16, logical and the other classes cannot be
// written without conversion and are refused.
OutputKind kindOf(const octave_value& block)
{
    if (block.is_double_type()) {
        return OutputKind::float64;
    }
    if (block.is_single_type()) {
        return OutputKind::float32;
    }
    if (block.is_uint8_type()) {
        return OutputKind::uint8;
    }
    if (block.is_uint16_type()) {
        return OutputKind::uint16;
    }
    refuse("usage", "a block to write is double, single, uint8 or uint16");
}

// The accepted names are Octave class names, so a kind reads the same as the class of the block it
// stands for.
OutputKind kindNamed(const std::string& name)
{
    if (name == "double") {
        return OutputKind::float64;
    }
    if (name == "single") {
        return OutputKind::float32;
    }
    if (name == "uint8") {
        return OutputKind::uint8;
    }
    if (name == "uint16") {
        return OutputKind::uint16;
    }
    refuse("usage", "the kind of an output is 'double', 'single', 'uint8' or 'uint16'");
}

// Both prepare and write place the size at args(2) and the tile at args(3), which lets them share
// this helper. checkLayout is called here so that a layout can be refused before any file is
// opened.
TiledLayout layoutOf(const octave_value_list& args, OutputKind kind)
{
    const std::vector<std::uint64_t> size = wholeNumbers(args, 2, 2, 1, "the image size");
    const std::vector<std::uint64_t> tile = wholeNumbers(args, 3, 2, 1, "the tile size");
    TiledLayout layout;
    layout.height = size[0];
    layout.width = size[1];
    layout.tileHeight = tile[0];
    layout.tileWidth = tile[1];
    layout.kind = kind;
    vesk::large::checkLayout(layout);
    return layout;
}

// vesk_tiff ('write', FILE, SIZE, TILE, AT, BLOCK [, KIND, [OFFSET SCALE]]):
// BLOCK of the output's class, or a double BLOCK converted to KIND.
octave_value_list writeRegion(const octave_value_list& args)
{
    // Six arguments write a block as is, and eight also convert it. Seven, a kind without scaling,
    // is refused.
    if (args.length() != 6 && args.length() != 8) {
        refuse("usage", "vesk_tiff ('write', FILE, [HEIGHT WIDTH], [TILE_HEIGHT TILE_WIDTH], "
                        "[ROW COL], BLOCK [, KIND, [OFFSET SCALE]])");
    }
    const octave_value& block = args(5);
    // Only two-dimensional blocks are taken, so a block written here always has one sample per
    // pixel.
    if (block.iscomplex() || block.issparse() || block.ndims() != 2) {
        refuse("usage", "a block to write is a real, full matrix");
    }
    const std::string path = textArgument(args, 1, "the file");
    // AT is 1-based and must be at least 1, so every at[i] - 1 below gives a 0-based place without
    // wrapping around.
    const std::vector<std::uint64_t> at = wholeNumbers(args, 4, 2, 1, "the place of the block");
    const auto rows = static_cast<std::uint64_t>(block.rows());
    const auto cols = static_cast<std::uint64_t>(block.columns());
    // The conversion path takes the kind from text and requires a double block. scaling(0) is the
    // offset and scaling(1) is the scale, so a value of 0.2 with [0 255] becomes 51 in uint8.
    if (args.length() == 8) {
        const TiledLayout layout = layoutOf(args, kindNamed(textArgument(args, 6, "the kind")));
        if (!block.is_double_type() || !args(7).isnumeric() || args(7).numel() != 2) {
            refuse("usage", "a block converted to a kind is double, and [OFFSET SCALE] two numbers");
        }
        const NDArray data = block.array_value();
        const NDArray scaling = args(7).array_value();
        vesk::large::writeTiledMap(path, layout, at[0] - 1, at[1] - 1, rows, cols, data.data(),
                                   scaling(0), scaling(1));
        return ovl();
    }
    // Without a kind, the layout's kind is the block's own class. Each case below then fetches the
    // array of that class, so the pointer passed matches the file's sample type.
    const TiledLayout layout = layoutOf(args, kindOf(block));
    switch (layout.kind) {
    case OutputKind::float64: {
        const NDArray data = block.array_value();
        vesk::large::writeTiledRegion(path, layout, at[0] - 1, at[1] - 1, rows, cols, data.data());
        break;
    }
    case OutputKind::float32: {
        const FloatNDArray data = block.float_array_value();
        vesk::large::writeTiledRegion(path, layout, at[0] - 1, at[1] - 1, rows, cols, data.data());
        break;
    }
    case OutputKind::uint8: {
        const uint8NDArray data = block.uint8_array_value();
        vesk::large::writeTiledRegion(path, layout, at[0] - 1, at[1] - 1, rows, cols, data.data());
        break;
    }
    case OutputKind::uint16: {
        const uint16NDArray data = block.uint16_array_value();
        vesk::large::writeTiledRegion(path, layout, at[0] - 1, at[1] - 1, rows, cols, data.data());
        break;
    }
    }
    return ovl();
}

// The command is args(0). Each branch checks its own argument count, because the commands take
// different numbers of arguments.
octave_value_list dispatch(const octave_value_list& args)
{
    if (args.length() < 1 || !args(0).is_string()) {
        refuse("usage", kUsage);
    }
    const std::string command = args(0).string_value();
    if (command == "info") {
        if (args.length() != 2) {
            refuse("usage", "vesk_tiff ('info', FILE)");
        }
        return ovl(infoStruct(vesk::large::readTiffInfo(textArgument(args, 1, "the file"))));
    }
    if (command == "read") {
        return readRegion(args);
    }
    if (command == "prepare") {
        if (args.length() != 5) {
            refuse("usage", "vesk_tiff ('prepare', FILE, [HEIGHT WIDTH], [TILE_HEIGHT TILE_WIDTH], KIND)");
        }
        // The kind is the fifth argument. The layout is checked before prepareTiledFile is
        // reached, so a bad size or tile leaves the file alone.
        const TiledLayout layout = layoutOf(args, kindNamed(textArgument(args, 4, "the kind")));
        vesk::large::prepareTiledFile(textArgument(args, 1, "the file"), layout);
        return ovl();
    }
    if (command == "write") {
        return writeRegion(args);
    }
    if (command == "sync") {
        if (args.length() != 2) {
            refuse("usage", "vesk_tiff ('sync', FILE)");
        }
        vesk::large::syncFile(textArgument(args, 1, "the file"));
        return ovl();
    }
    // An unknown command gets the same usage text as a missing one.
    refuse("usage", kUsage);
}

}  // namespace

DEFUN_DLD(vesk_tiff, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn  {} {@var{info} =} vesk_tiff ('info', @var{file})\n"
          "@deftypefnx {} {[@var{block}, @var{map}] =} vesk_tiff ('read', @var{file}, @var{rows}, @var{cols})\n"
          "@deftypefnx {} {} vesk_tiff ('prepare', @var{file}, @var{size}, @var{tile}, @var{kind})\n"
          "@deftypefnx {} {} vesk_tiff ('write', @var{file}, @var{size}, @var{tile}, @var{at}, @var{block}, @var{kind}, @var{scaling})\n"
          "@deftypefnx {} {} vesk_tiff ('sync', @var{file})\n"
          "The block reader and writer of @code{vesk_large}, over libtiff.\n\n"
          "@code{info}: the first image of a TIFF or BigTIFF file (Height, Width, Class of a block "
          "read, Samples per pixel read, Tiled, ChunkSize: a tile or [rows-per-strip width], "
          "Compression, BigTIFF, Colormap).\n\n"
          "@code{read}: rows @var{rows} = [first last] and columns @var{cols} (1-based, inclusive) "
          "of the image, decoding only the tiles or strips they touch; @var{map} is the colour map "
          "of a palette image (empty otherwise), as imread gives it.\n\n"
          "@code{prepare}: makes @var{file} an uncompressed tiled little-endian BigTIFF of "
          "@var{size} = [height width] pixels in tiles of @var{tile} = [height width] "
          "(multiples of 16) of @var{kind} 'double', 'single', 'uint8' or 'uint16', every tile at a "
          "place fixed by its index; creates the file if missing, never truncates it, never touches "
          "a tile.  @code{write}: writes @var{block} (of the kind's class) at @var{at} = [row col], "
          "a tile corner, into its tiles; a double @var{block} with @var{kind} and @var{scaling} = "
          "[offset scale] is converted first: single rounded to nearest, uint8 and uint16 as "
          "(value + offset) * scale rounded, kept within range, NaN as 0.  @code{sync}: flushes @var{file} to the disk.\n\n"
          "Errors have identifiers vesk_tiff:notTiff, :unreadable, :compression, :pixelType, "
          ":region, :chunkSize, :layout, :writeFailed, :usage.\n"
          "@end deftypefn")
{
    // A TiffError keeps its reason as the identifier suffix, so a reason of "region" becomes
    // vesk_tiff:region. A failed allocation, such as an oversized block, becomes
    // vesk_tiff:outOfMemory, and any other exception passes through unchanged.
    try {
        return dispatch(args);
    } catch (const TiffError& refusal) {
        refuse(refusal.reason(), refusal.what());
    } catch (const std::bad_alloc&) {
        refuse("outOfMemory", "not enough memory for the block: choose a smaller BlockSize");
    }
}
