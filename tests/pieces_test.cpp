// An image in pieces: the counts of each piece, summed, and each piece's
// outputs against them equal the call on the whole at those elements, bit for
// bit, for every class; NaN elements left out with 'omitnan'; a whole beyond
// 2^31 elements given by its counts alone; a piece that cannot be part of
// the counts refused before anything is written.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins_under_test.h"
#include "reference.h"

namespace {

using namespace test_support;

// Every counts vector in this file has this many entries, one per grey level; countsOf checks that
// the plug-in's counts output is kLevels rows by one column.
const size_t kLevels = 256;

// One parameter of the Pieces suite. name becomes the test-name suffix and the prefix of the error
// identifiers checked below, such as "Vesk:notInCounts". plugin picks the value scale, and entry
// yields the function that is called.
struct PluginUnderTest {
    const char* name;
    Plugin plugin;
    standin::MexEntry (*entry)();
};

// Each TEST_P below runs once for every entry here.
const PluginUnderTest kPlugins[] = {{"Vesk", Plugin::Vesk, veskEntry},
                                    {"Vesk2", Plugin::Vesk2, vesk2Entry}};

// Lets GoogleTest print a parameter by its name in failure messages instead of as raw bytes.
void PrintTo(const PluginUnderTest& plugin, std::ostream* out)
{
    *out << plugin.name;
}

// Widens each byte to one char16_t, so this suits only ASCII option words such as "counts" and
// "omitnan".
standin::InputMatrix textInput(const char* text)
{
    const std::string characters(text);
    return standin::numericMatrix(mxCHAR_CLASS, 1, characters.size(),
                                  std::vector<char16_t>(characters.begin(), characters.end()));
}

// An image of any class from its raw column-major bytes.
struct RawImage {
    // The class is copied unchanged into every piece that block cuts.
    mxClassID classId;
    // The width of one element in bytes. block steps through bytes by this width, so it must match
    // the class.
    size_t elementBytes;
    size_t rows;
    size_t columns;
    // Column-major, in native byte order, as appendElement writes it.
    std::vector<unsigned char> bytes;

    // Each call builds a fresh two-dimensional rows-by-columns input carrying a copy of the bytes.
    standin::InputMatrix input() const
    {
        standin::InputMatrix matrix;
        matrix.classId = classId;
        matrix.dimensions = {rows, columns};
        matrix.data = bytes;
        return matrix;
    }

    // Rows [row0, row1) and columns [column0, column1).
    RawImage block(size_t row0, size_t row1, size_t column0, size_t column1) const
    {
        // In column-major order, column c of the piece is the contiguous run of whole elements
        // c*rows+row0 up to c*rows+row1, scaled by elementBytes. For example, with 5 rows of
        // doubles, rows [1, 3) of column 2 are bytes 88 up to 104. When row0 equals row1 the piece
        // has zero rows and no bytes.
        RawImage piece = {classId, elementBytes, row1 - row0, column1 - column0, {}};
        for (size_t c = column0; c < column1; ++c)
            piece.bytes.insert(piece.bytes.end(), bytes.begin() + (c * rows + row0) * elementBytes,
                               bytes.begin() + (c * rows + row1) * elementBytes);
        return piece;
    }

    // Uses the same index arithmetic as block, but on one double per element of the whole, so a
    // piece's expected map can be cut from the whole call's map.
    std::vector<double> blockOf(const std::vector<double>& map, size_t row0, size_t row1,
                                size_t column0, size_t column1) const
    {
        std::vector<double> values;
        for (size_t c = column0; c < column1; ++c)
            values.insert(values.end(), map.begin() + (ptrdiff_t)(c * rows + row0),
                          map.begin() + (ptrdiff_t)(c * rows + row1));
        return values;
    }
};

// memcpy keeps the element's exact in-memory bytes, so a NaN payload or a negative zero reaches
// the plug-in unchanged.
template <typename Element>
void appendElement(std::vector<unsigned char>& bytes, Element element)
{
    unsigned char raw[sizeof(Element)];
    memcpy(raw, &element, sizeof raw);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
}

// A random image of the class: floating-point values on the plug-in's scale
// with some outside it, integers over their whole range.
RawImage randomImage(Plugin plugin, mxClassID classId, size_t rows, size_t columns,
                     std::mt19937_64& random)
{
    // The range runs about 5 percent past both ends of the scale, so some values fall outside it.
    // For Vesk that is [-12.75, 267.75).
    const double top = plugin == Plugin::Vesk ? 255.0 : 1.0;
    std::uniform_real_distribution<double> value(-0.05 * top, 1.05 * top);
    RawImage image = {classId, 0, rows, columns, {}};
    for (size_t k = 0; k < rows * columns; ++k) {
        switch (classId) {
        case mxDOUBLE_CLASS: appendElement(image.bytes, value(random)); break;
        case mxSINGLE_CLASS: appendElement(image.bytes, (float)value(random)); break;
        // The integer classes keep the low bits of a 64-bit draw, so every value of the type can
        // occur.
        case mxUINT8_CLASS: appendElement(image.bytes, (uint8_t)random()); break;
        case mxUINT16_CLASS: appendElement(image.bytes, (uint16_t)random()); break;
        case mxINT16_CLASS: appendElement(image.bytes, (int16_t)random()); break;
        // About a third of the bytes are drawn as zero, and the rest are 0 to 3, so nonzero
        // logical bytes other than 1 occur.
        case mxLOGICAL_CLASS: appendElement(image.bytes, (uint8_t)(random() % 3 == 0 ? 0 : random() % 4)); break;
        default: ADD_FAILURE() << "no random image of class " << classId; return image;
        }
    }
    // The element width is derived from what was appended, and max keeps the divisor nonzero. A
    // 3-by-4 single image gives 48 / 12 = 4.
    image.elementBytes = image.bytes.size() / std::max<size_t>(rows * columns, 1);
    // With no elements nothing was appended, so the width is taken from the class instead.
    if (rows * columns == 0)
        image.elementBytes = classId == mxDOUBLE_CLASS ? 8 : classId == mxSINGLE_CLASS ? 4 : 2;
    return image;
}

// Asks for one output, the counts. On failure it returns kLevels zeros, so callers can still index
// every level while the failed EXPECT reports the problem.
std::vector<double> countsOf(standin::MexEntry entry, const standin::InputMatrix& image,
                             bool omitNan = false)
{
    std::vector<standin::InputMatrix> inputs = {image, textInput("counts")};
    if (omitNan)
        inputs.push_back(textInput("omitnan"));
    standin::CallOptions options;
    options.outputCount = 1;
    const CallReport report = standin::callEntry(entry, inputs, options);
    EXPECT_TRUE(report.completed) << report.errorMessage;
    // GoogleTest evaluates the streamed message only when the check fails, so front() is read only
    // when faults is non-empty.
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    if (!report.completed)
        return std::vector<double>(kLevels, 0.0);
    EXPECT_EQ(report.outputs[0]->rows, kLevels);
    EXPECT_EQ(report.outputs[0]->columns, 1u);
    return report.outputs[0]->values;
}

// The counts go in as a kLevels-by-1 double matrix, the second input. The report comes back
// whether or not the call completed, so a test can also check a refusal.
CallReport callAgainst(standin::MexEntry entry, const standin::InputMatrix& piece,
                       const std::vector<double>& counts, bool omitNan = false)
{
    std::vector<standin::InputMatrix> inputs = {piece, standin::doubleMatrix(kLevels, 1, counts)};
    if (omitNan)
        inputs.push_back(textInput("omitnan"));
    const CallReport report = standin::callEntry(entry, inputs);
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    return report;
}

// Cuts 0 = c0 < c1 < ... < cn = length at random (at least one piece).
std::vector<size_t> randomCuts(size_t length, std::mt19937_64& random)
{
    std::vector<size_t> cuts = {0};
    for (size_t k = 1; k < length; ++k)
        if (random() % 4 == 0)
            cuts.push_back(k);
    cuts.push_back(length);
    return cuts;
}

// Every piece of a tiling of the image by row cuts and column cuts gives the
// whole call at its elements; the distributions of the pieces add up to the
// whole's, element 100 and the level are the whole's.
void expectPiecesGiveTheWhole(const PluginUnderTest& plugin, const RawImage& image,
                              const std::vector<size_t>& rowCuts,
                              const std::vector<size_t>& columnCuts, bool omitNan = false)
{
    // The whole call is made with the same 'omitnan' choice as the pieces, so their outputs can be
    // compared.
    std::vector<standin::InputMatrix> wholeInputs = {image.input()};
    if (omitNan)
        wholeInputs.push_back(textInput("omitnan"));
    const CallReport whole = standin::callEntry(plugin.entry(), wholeInputs);
    ASSERT_TRUE(whole.completed) << whole.errorMessage;

    // First pass. Each element lies in exactly one piece of the tiling, so the pieces' counts
    // summed give the whole's counts.
    std::vector<double> counts(kLevels, 0.0);
    for (size_t r = 0; r + 1 < rowCuts.size(); ++r)
        for (size_t c = 0; c + 1 < columnCuts.size(); ++c) {
            const RawImage piece = image.block(rowCuts[r], rowCuts[r + 1], columnCuts[c], columnCuts[c + 1]);
            const std::vector<double> pieceCounts = countsOf(plugin.entry(), piece.input(), omitNan);
            for (size_t level = 0; level < kLevels; ++level)
                counts[level] += pieceCounts[level];
        }
    // The counts are whole numbers, so the order in which the pieces are added cannot change the
    // bits of the sum.
    std::vector<double> wholeCounts = countsOf(plugin.entry(), image.input(), omitNan);
    expectSameBits(counts, wholeCounts, "summed counts");

    // Sized like the whole's second output: 101 entries for a distribution whose last element is
    // the level, or 1 for a bare level.
    std::vector<double> summed(outputValues(whole, 1).size(), 0.0);
    for (size_t r = 0; r + 1 < rowCuts.size(); ++r)
        for (size_t c = 0; c + 1 < columnCuts.size(); ++c) {
            SCOPED_TRACE(::testing::Message() << "piece rows " << rowCuts[r] << ".." << rowCuts[r + 1]
                                              << ", columns " << columnCuts[c] << ".."
                                              << columnCuts[c + 1]);
            const RawImage piece = image.block(rowCuts[r], rowCuts[r + 1], columnCuts[c], columnCuts[c + 1]);
            // Second pass. Each piece is called against the summed counts, not its own counts.
            const CallReport report = callAgainst(plugin.entry(), piece.input(), counts, omitNan);
            ASSERT_TRUE(report.completed) << report.errorMessage;
            expectSameBits(mapOf(report),
                           image.blockOf(mapOf(whole), rowCuts[r], rowCuts[r + 1], columnCuts[c],
                                         columnCuts[c + 1]),
                           "piece's map");
            const std::vector<double>& second = outputValues(report, 1);
            // A one-element second output is the level, and every piece must report it unchanged.
            if (second.size() == 1) {
                expectSameBits(second, outputValues(whole, 1), "level");
            } else {
                // Buckets 0 to 99 are counts and are summed over the pieces. The last element is
                // not a count, so it is copied, and each piece's copy is checked against the
                // whole's.
                for (size_t b = 0; b + 1 < second.size(); ++b)
                    summed[b] += second[b];
                summed.back() = second.back();
                EXPECT_EQ(second.back(), outputValues(whole, 1).back()) << "element 100";
            }
        }
    // The summed comparison only means something for a distribution.
    if (summed.size() > 1)
        expectSameBits(summed, outputValues(whole, 1), "summed distribution");
}

// The classes that randomImage can build. Any other class fails the test there.
const mxClassID kClasses[] = {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxUINT8_CLASS,
                              mxUINT16_CLASS, mxINT16_CLASS,  mxLOGICAL_CLASS};

class Pieces : public ::testing::TestWithParam<PluginUnderTest> {};

TEST_P(Pieces, OfEveryClassGiveTheWholeCall)
{
    const PluginUnderTest& plugin = GetParam();
    // A fixed seed makes every shape, image and tiling repeat from run to run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261213);
    for (mxClassID classId : kClasses) {
        for (int trial = 0; trial < 8; ++trial) {
            // Rows range from 1 to 37 and columns from 1 to 23, so no image here is empty.
            const size_t rows = 1 + random() % 37, columns = 1 + random() % 23;
            SCOPED_TRACE(::testing::Message() << "class " << classId << ", trial " << trial << ", "
                                              << rows << " x " << columns);
            const RawImage image = randomImage(plugin.plugin, classId, rows, columns, random);
            // Random tilings, then rows, columns and single elements.
            expectPiecesGiveTheWhole(plugin, image, randomCuts(rows, random),
                                     randomCuts(columns, random));
            if (trial == 0) {
                // each cuts between every pair of rows, and one keeps the full width. Together
                // they give single-row pieces.
                std::vector<size_t> each(rows + 1), one = {0, columns};
                for (size_t k = 0; k <= rows; ++k)
                    each[k] = k;
                expectPiecesGiveTheWhole(plugin, image, each, one);
                std::vector<size_t> everyColumn(columns + 1);
                for (size_t k = 0; k <= columns; ++k)
                    everyColumn[k] = k;
                // Single-column pieces, then single-element pieces from each row cut combined with
                // each column cut.
                expectPiecesGiveTheWhole(plugin, image, {0, rows}, everyColumn);
                expectPiecesGiveTheWhole(plugin, image, each, everyColumn);
            }
        }
    }
}

// Large pieces take the streaming map pass and the vector counting pass.
TEST_P(Pieces, OfALargeImage)
{
    const PluginUnderTest& plugin = GetParam();
    std::mt19937_64 random(7);
    for (mxClassID classId : {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxUINT8_CLASS}) {
        // 1024 by 1100 is 1,126,400 elements. The cuts below make four pieces of unequal size.
        const RawImage image = randomImage(plugin.plugin, classId, 1024, 1100, random);
        expectPiecesGiveTheWhole(plugin, image, {0, 333, 1024}, {0, 640, 1100});
    }
}

// The counts: each element's level by the plug-in's rule, NaN at level 0
// unless left out; no level array is taken for them.
TEST_P(Pieces, CountsAreTheLevelsOfTheElements)
{
    const PluginUnderTest& plugin = GetParam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {0, 0.5, 1, 17.9, 255, 300, -3, nan, nan, 1e300};
    std::vector<double> expected(kLevels, 0.0), withoutNan(kLevels, 0.0);
    for (double value : values) {
        // The expected level of each value comes from the reference rule for this plug-in,
        // including the rule for -3, 300, 1e300 and NaN.
        const int32_t level =
            plugin.plugin == Plugin::Vesk ? reference::levelOf(value) : reference::unitLevelOf(value);
        expected[(size_t)level] += 1;
        // A NaN compares unequal to itself, so this test skips exactly the NaN values.
        if (value == value)
            withoutNan[(size_t)level] += 1;
    }
    // The ten values as a 2-by-5 matrix, read in column-major order.
    const standin::InputMatrix image = standin::doubleMatrix(2, 5, values);
    expectSameBits(countsOf(plugin.entry(), image), expected, "counts");
    expectSameBits(countsOf(plugin.entry(), image, true), withoutNan, "counts without NaN");

    // With nargout 0 and "Counts" in mixed case, the call must still complete and create exactly
    // one matrix. The host reclaims nothing, because the one slot it provides takes that matrix.
    standin::CallOptions options;
    options.outputCount = 0;
    const CallReport report = standin::callEntry(plugin.entry(), {image, textInput("Counts")}, options);
    ASSERT_TRUE(report.completed) << report.errorMessage;
    ASSERT_EQ(report.scratch.size(), 2u) << "the table and the histogram, no level array";
    EXPECT_EQ(report.matricesCreated, 1);
    EXPECT_EQ(report.matricesReclaimed, 0);
    EXPECT_EQ(standin::heldAllocations(), 0u);
}

// With 'omitnan', every element but NaN gets the bits of the call on the
// image without the NaN elements; NaN elements get NaN; in pieces too.
TEST_P(Pieces, OmitNanLeavesNaNOut)
{
    const PluginUnderTest& plugin = GetParam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double top = plugin.plugin == Plugin::Vesk ? 255.0 : 1.0;
    std::mt19937_64 random(99);
    // All-NaN leaves no element to keep. 3 * top / 255 is grey level 3 on either scale. The third
    // image pairs 0 and -0.
    std::vector<std::vector<double>> images = {
        {nan, nan, nan},                              // all NaN
        {nan, 3 * top / 255, nan, 3 * top / 255},     // NaN beside one level
        {-0.0, nan, 0.0, top, nan},                   // -0
    };
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<double> image(1 + random() % 200);
        for (double& value : image)
            value = random() % 5 == 0 ? nan : top * (double)(random() % 1000) / 999.0;
        images.push_back(image);
    }
    for (const std::vector<double>& values : images) {
        SCOPED_TRACE(::testing::Message() << values.size() << " elements");
        std::vector<double> kept;
        for (double value : values)
            if (value == value)
                kept.push_back(value);
        const CallReport omitted = standin::callEntry(
            plugin.entry(), {standin::doubleMatrix(1, values.size(), values), textInput("omitnan")});
        ASSERT_TRUE(omitted.completed) << omitted.errorMessage;
        EXPECT_TRUE(omitted.warnings.empty()) << omitted.warnings.front().message;
        // The same call on only the non-NaN elements, in order. For the all-NaN image this is a
        // 1-by-0 matrix.
        const CallReport without = callCompleted(plugin.entry(), standin::doubleMatrix(1, kept.size(), kept));
        std::vector<double> keptMap;
        // The kept elements of the omitted map are gathered in order, so they line up element for
        // element with the map of the NaN-free call.
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k] == values[k])
                keptMap.push_back(mapOf(omitted)[k]);
            else
                EXPECT_TRUE(std::isnan(mapOf(omitted)[k])) << "element " << k;
        }
        expectSameBits(keptMap, mapOf(without), "map without NaN");
        expectSameBits(outputValues(omitted, 1), outputValues(without, 1), "second output");

        // NaN in some pieces only.
        RawImage raw = {mxDOUBLE_CLASS, 8, 1, values.size(), {}};
        for (double value : values)
            appendElement(raw.bytes, value);
        expectPiecesGiveTheWhole(plugin, raw, {0, 1}, randomCuts(values.size(), random), true);
    }
}

// A piece with a level more often than the counts hold is refused with
// Vesk:notInCounts before any output element is written.
TEST_P(Pieces, NotPartOfTheCountsIsRefused)
{
    const PluginUnderTest& plugin = GetParam();
    const double top = plugin.plugin == Plugin::Vesk ? 255.0 : 1.0;
    // The counts hold level 0 twice and level 255 once. The piece holds level 0 once and top,
    // which is level 255, twice, so level 255 exceeds its count.
    std::vector<double> counts(kLevels, 0.0);
    counts[0] = 2;
    counts[255] = 1;
    const CallReport report =
        callAgainst(plugin.entry(), standin::doubleMatrix(1, 3, {0, top, top}), counts);
    EXPECT_FALSE(report.completed);
    EXPECT_EQ(report.errorIdentifier, std::string(plugin.name) + ":notInCounts");
    EXPECT_NE(report.errorMessage.find("it has 2 elements at grey level 255, but the counts hold 1 there"),
              std::string::npos)
        << report.errorMessage;
    // Every matrix made during the refused call is reclaimed by the host, so none is returned.
    EXPECT_EQ(report.matricesReclaimed, report.matricesCreated);
    EXPECT_EQ(standin::heldAllocations(), 0u);
    // The same piece against counts that hold it.
    counts[255] = 2;
    EXPECT_TRUE(callAgainst(plugin.entry(), standin::doubleMatrix(1, 3, {0, top, top}), counts).completed);
}

// A whole of far more than 2^31 - 1 elements, given by its counts alone
// (levels 0, 100 and 255 in closed form); a piece's map and distribution
// against the contrasts computed from those counts directly.
TEST_P(Pieces, WholeBeyond2To31ElementsFromItsCounts)
{
    const PluginUnderTest& plugin = GetParam();
    const double top = plugin.plugin == Plugin::Vesk ? 255.0 : 1.0;
    // Every scale puts the total count above 2^31 - 1. At scale 1 the counts are 3e9, 2e9 and 1e9,
    // for 6e9 elements.
    for (double scale : {1.0, 1000.0, 35322350018592.0 / 6e9}) {
        std::vector<double> counts(kLevels, 0.0);
        counts[0] = std::floor(3e9 * scale);
        counts[100] = std::floor(2e9 * scale);
        counts[255] = std::floor(1e9 * scale);
        SCOPED_TRACE(::testing::Message() << "counts " << counts[0] << ", " << counts[100] << ", "
                                          << counts[255]);
        // Contrasts: exact whole numbers below 2^53.
        const double c0 = 100 * counts[100] + 255 * counts[255];
        const double c100 = 100 * counts[0] + 155 * counts[255];
        const double c255 = 255 * counts[0] + 155 * counts[100];
        const double maximum = std::max(c0, std::max(c100, c255));
        const std::vector<double> piece = {0, 100 * top / 255, 255 * top / 255, 0};
        const CallReport report = callAgainst(plugin.entry(), standin::doubleMatrix(1, 4, piece), counts);
        ASSERT_TRUE(report.completed) << report.errorMessage;
        // Ties go to the lower level through the <= tests. At scale 1, c0 equals c100, so least is
        // 0.
        const double least = c0 <= c100 && c0 <= c255 ? 0 : c100 <= c255 ? 100 : 255;
        // Each map value is its element's contrast divided by the largest. At scale 1 the level-0
        // and level-100 elements both get 4.55e11 / 1.075e12, about 0.423.
        std::vector<double> expected = {c0 / maximum, c100 / maximum, c255 / maximum, c0 / maximum};
        if (plugin.plugin == Plugin::Vesk2) {
            const double levels[] = {0, 100, 255, 0};
            for (size_t k = 0; k < 4; ++k)
                if (!(levels[k] > least))
                    expected[k] = -expected[k];
            expectSameBits(outputValues(report, 1), {least / 255.0}, "level");
        } else {
            std::vector<double> distribution(101, 0.0);
            const double contrasts[] = {c0, c100, c255, c0};
            for (double contrast : contrasts)
                distribution[(size_t)(contrast / maximum * 100.0)] += 1;
            distribution[100] = least / 255.0;
            expectSameBits(outputValues(report, 1), distribution, "distribution");
        }
        expectSameBits(mapOf(report), expected, "map");
    }
}

// The name generator makes the suffixes Vesk and Vesk2, so both show in test names.
INSTANTIATE_TEST_SUITE_P(BothPlugins, Pieces, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<PluginUnderTest>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
