// The host-level cases, built for Linux and for Windows from this one source:
// each plug-in library is loaded by path, its mexFunction found and called
// through the stand-in host as MATLAB calls it. Under Wine this proves the
// .mexw64 files load and compute in a Windows process; the transcript options
// let a Linux run check that both builds give the same bits.
//
//   vesk_host_cases --plugins=DIR --data=DIR [--transcript=OUT] [--compare=IN]
//                   [GoogleTest options]
//
// --transcript writes every output of the transcript cases, as bit patterns;
// --compare reads such a file written by the other build and checks this
// build's outputs against it.
#include <inttypes.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_tables.h"
#include "class_cases.h"
#include "same_bits.h"
#include "pgm_image.h"
#include "plugin_loader.h"
#include "reference.h"
#include "scratch_order.h"
#include "standin_host.h"

using namespace test_support;

namespace {

// Filled once by main from the command line before RUN_ALL_TESTS. The tests only read it.
struct Options {
    std::string pluginDirectory;
    std::string dataDirectory;
    std::string transcriptOut;
    std::string transcriptIn;
};

// A function-local static, so main and every test share one instance without depending on the
// order of static initialisation.
Options& options()
{
    static Options parsed;
    return parsed;
}

#if defined(_WIN32)
// The library file name ends with this suffix, chosen for the platform being built.
const char* const kPluginSuffix = ".mexw64";
#else
const char* const kPluginSuffix = ".mexa64";
#endif


// Each library is loaded once, on first use, and then kept for the rest of the process: slot 0
// holds Vesk and slot 1 holds Vesk2. The path is the plug-in directory, a slash, nameOf(plugin)
// and the suffix. If the load failed, every call records the library's error and returns null.
standin::MexEntry entryOf(Plugin plugin)
{
    static std::unique_ptr<standin::PluginLibrary> libraries[2];
    const int index = plugin == Plugin::Vesk ? 0 : 1;
    if (!libraries[index]) {
        const std::string path = options().pluginDirectory + "/" + nameOf(plugin) + kPluginSuffix;
        libraries[index] = std::make_unique<standin::PluginLibrary>(path);
    }
    if (libraries[index]->entry() == nullptr)
        ADD_FAILURE() << libraries[index]->error();
    return libraries[index]->entry();
}

// One call with two outputs asked for; fails the test on any host-contract
// fault and on anything left held by the host afterwards.
standin::CallReport call(Plugin plugin, const std::vector<standin::InputMatrix>& inputs,
                         int outputCount = 2)
{
    // On a null entry this returns a default report without calling anything, and the caller's
    // completion check then fails the test.
    standin::CallOptions callOptions;
    callOptions.outputCount = outputCount;
    standin::MexEntry entry = entryOf(plugin);
    if (entry == nullptr)
        return standin::CallReport();
    standin::CallReport report = standin::callEntry(entry, inputs, callOptions);
    // Each broken host rule is reported as its own failure. Held buffers are checked after every
    // call, so a leak is tied to the call that caused it.
    for (const std::string& fault : report.faults)
        ADD_FAILURE() << nameOf(plugin) << ": host contract broken: " << fault;
    EXPECT_EQ(standin::heldAllocations(), 0u) << nameOf(plugin) << " left buffers with the host";
    return report;
}

using test_support::SplitMix64;

// --- worked examples and edge cases, bit for bit -----------------------------

TEST(HostCases, WorkedExamplesAndEdgeCasesBitForBit)
{
    // Each exact case fixes the input, the map and the second output. The map keeps the input's
    // shape, and the second output is 101-by-1 for Vesk and 1-by-1 for Vesk2.
    for (const ExactCase& c : exactCases()) {
        SCOPED_TRACE(c.what);
        const standin::CallReport report =
            call(c.plugin, {standin::doubleMatrix(c.rows, c.columns, c.input)});
        ASSERT_TRUE(report.completed) << report.errorIdentifier << ": " << report.errorMessage;
        ASSERT_EQ(report.outputs.size(), 2u);
        ASSERT_TRUE(report.outputs[0] && report.outputs[1]);
        EXPECT_EQ(report.outputs[0]->rows, c.rows);
        EXPECT_EQ(report.outputs[0]->columns, c.columns);
        EXPECT_EQ(bitsOf(report.outputs[0]->values), bitsOf(c.map));
        EXPECT_EQ(report.outputs[1]->rows, c.plugin == Plugin::Vesk ? 101u : 1u);
        EXPECT_EQ(report.outputs[1]->columns, 1u);
        EXPECT_EQ(bitsOf(report.outputs[1]->values), bitsOf(secondOutputOf(c)));
    }
}

TEST(HostCases, VeskTiedLeastContrastTakesTheLowestTiedLevel)
{
    // Levels 0 and 255 both have contrast 255: element 100 is level 0.
    const standin::CallReport report = call(Plugin::Vesk, {standin::doubleMatrix(1, 2, {0, 255})});
    ASSERT_TRUE(report.completed);
    EXPECT_EQ(report.outputs[0]->values, (std::vector<double>{1.0, 1.0}));
    const std::vector<double>& distribution = report.outputs[1]->values;
    // Both map values are 1.0, so no bucket below 100 is hit, and element 100 is the tied level 0.
    EXPECT_EQ(std::count(distribution.begin(), distribution.begin() + 100, 0.0), 100);
    EXPECT_EQ(bitsOf(distribution[100]), bitsOf(0.0));
}

// --- rejections ----------------------------------------------------------------

TEST(HostCases, RejectionsEndTheCallWithAnIdentifier)
{
    for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
        for (const Rejection& rejection : rejections()) {
            // The expected identifier is the plug-in's name, a colon and the reason, and each gist
            // fragment has the name put into it by withName.
            const std::string identifier = std::string(nameOf(plugin)) + ":" + rejection.reason;
            SCOPED_TRACE(identifier + ": " + rejection.what);
            const standin::CallReport report =
                call(plugin, rejection.inputs, rejection.outputCount);
            EXPECT_FALSE(report.completed);
            EXPECT_EQ(report.errorIdentifier, identifier);
            for (const std::string& fragment : rejection.gist) {
                const std::string expected = test_support::withName(fragment, nameOf(plugin));
                EXPECT_NE(report.errorMessage.find(expected), std::string::npos)
                    << report.errorMessage;
            }
            // A rejection must come before any scratch is taken or any output is filled.
            EXPECT_TRUE(report.scratch.empty()) << "scratch taken before the checks";
            for (const auto& output : report.outputs)
                EXPECT_FALSE(output.has_value());
        }
    }
}

// --- the host contract -----------------------------------------------------------

TEST(HostCases, ScratchIsTakenInOrderAndReleasedAsEachPluginDoes)
{
    for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
        // Rows of 0 give an empty 0-by-5 image, which must still take all three scratch blocks,
        // the last one of zero bytes.
        for (size_t rows : {0, 1, 7}) {
            const size_t columns = 5;
            SCOPED_TRACE(std::string(nameOf(plugin)) + " on " + std::to_string(rows) + " x 5");
            std::vector<double> input(rows * columns);
            for (size_t k = 0; k < input.size(); ++k)
                input[k] = plugin == Plugin::Vesk ? (double)(k * 37 % 256) : (k % 11) / 10.0;
            const standin::CallReport report =
                call(plugin, {standin::doubleMatrix(rows, columns, input)});
            ASSERT_TRUE(report.completed);
            EXPECT_EQ(report.matricesCreated, 2);
            EXPECT_EQ(report.matricesReclaimed, 0);
            ASSERT_EQ(report.scratch.size(), 3u);
            // 2048 bytes is 256 entries of 8 bytes, and 1024 is 256 entries of 4. The last block
            // holds 4 bytes per element.
            EXPECT_EQ(report.scratch[0].bytes, 2048u);  // contrast table
            EXPECT_EQ(report.scratch[1].bytes, 1024u);  // histogram
            EXPECT_EQ(report.scratch[2].bytes, 4 * rows * columns);  // levels
            // Vesk: released in the order table, levels, histogram; Vesk2:
            // left to the host, which reclaims it.
            EXPECT_EQ(scratchOrderFaults(plugin, mxDOUBLE_CLASS, rows * columns, report), "");
        }
    }
}

TEST(HostCases, FewerOutputsFillOnlyTheSlotsThatExist)
{
    for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
        // scale puts the same grey levels 0, 0, 0, 2 and 3 on each plug-in's scale.
        const double scale = plugin == Plugin::Vesk ? 1.0 : 1 / 255.0;
        const standin::InputMatrix image =
            standin::doubleMatrix(1, 5, {0, 0, 0, 2 * scale, 3 * scale});
        const standin::CallReport both = call(plugin, {image}, 2);
        for (int outputCount : {0, 1}) {
            SCOPED_TRACE(std::string(nameOf(plugin)) + " with nargout " +
                         std::to_string(outputCount));
            // With nargout 0 or 1 the map must have the same bits as in the two-output call. The
            // second output is still created, and the host reclaims it.
            const standin::CallReport report = call(plugin, {image}, outputCount);
            ASSERT_TRUE(report.completed);
            ASSERT_EQ(report.outputs.size(), 1u);  // the host provides one slot
            ASSERT_TRUE(report.outputs[0].has_value());
            EXPECT_EQ(bitsOf(report.outputs[0]->values), bitsOf(both.outputs[0]->values));
            EXPECT_EQ(report.matricesCreated, 2);
            EXPECT_EQ(report.matricesReclaimed, 1);  // the unreturned second output
        }
    }
}

// --- images of every class -------------------------------------------------------------

// The outputs and warnings of the double call on the converted image, bit for
// bit, and the scratch of the image's class: table, histogram and the level
// array where the class has one; Vesk releases all (table, levels,
// histogram), Vesk2 leaves all to the host.
TEST(HostCases, EveryClassGivesTheDoubleCallOnTheConvertedImage)
{
    for (const test_support::ClassCase& c : test_support::classEdgeCases()) {
        for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
            SCOPED_TRACE(std::string(nameOf(plugin)) + " on " + c.what);
            const size_t rows = c.image.dimensions[0], columns = c.image.dimensions[1];
            const standin::CallReport report = call(plugin, {c.image});
            // The expected result is the double call on the image as the plug-in converts it, so
            // this test checks the conversion of each class and not the contrasts themselves.
            const standin::CallReport expected = call(
                plugin, {standin::doubleMatrix(rows, columns,
                                               test_support::convertedForDoubleCall(plugin, c.image))});
            ASSERT_TRUE(report.completed && expected.completed) << report.errorMessage;
            for (size_t slot = 0; slot < 2; ++slot) {
                EXPECT_EQ(report.outputs[slot]->rows, expected.outputs[slot]->rows);
                EXPECT_EQ(report.outputs[slot]->columns, expected.outputs[slot]->columns);
                EXPECT_EQ(bitsOf(report.outputs[slot]->values), bitsOf(expected.outputs[slot]->values))
                    << "output " << slot;
            }
            EXPECT_EQ(warningIdentifiers(report), warningIdentifiers(expected));

            // The scratch blocks depend on the class, so the check is given the image's class and
            // element count.
            EXPECT_EQ(scratchOrderFaults(plugin, c.image.classId, rows * columns, report), "");
        }
    }
}

TEST(HostCases, ScaleWarningsExactlyWhereMeant)
{
    for (const test_support::WarningCase& c : test_support::warningCases()) {
        SCOPED_TRACE(std::string(nameOf(c.plugin)) + " on " + c.what);
        const standin::CallReport report = call(c.plugin, {c.image});
        ASSERT_TRUE(report.completed) << report.errorMessage;
        // expectedWarnings gives the identifiers in the order the call must raise them, and an
        // extra or a missing warning fails.
        EXPECT_EQ(warningIdentifiers(report), test_support::expectedWarnings(c));
    }
}

// --- pieces of an image and 'omitnan' ---------------------------------------------

standin::InputMatrix textInput(const std::string& text)
{
    // Widens each byte to char16_t, like the pieces test's version, but from a std::string.
    return standin::numericMatrix(mxCHAR_CLASS, 1, text.size(),
                                  std::vector<char16_t>(text.begin(), text.end()));
}

// Rows [row0, row1) and columns [column0, column1) of a 2-D image of any class.
standin::InputMatrix tileOf(const standin::InputMatrix& image, size_t row0, size_t row1,
                            size_t column0, size_t column1)
{
    // The image is copied first so that its class and other fields carry over. Only the dimensions
    // and the bytes are replaced.
    const size_t bytes = elementBytesOf(image.classId), rows = image.dimensions[0];
    standin::InputMatrix tile = image;
    tile.dimensions = {row1 - row0, column1 - column0};
    tile.data.clear();
    // Each column of the tile is the contiguous run c*rows+row0 up to c*rows+row1, times the
    // element width. An empty row range adds nothing.
    for (size_t c = column0; c < column1; ++c)
        tile.data.insert(tile.data.end(), image.data.begin() + (ptrdiff_t)((c * rows + row0) * bytes),
                         image.data.begin() + (ptrdiff_t)((c * rows + row1) * bytes));
    return tile;
}

// The same cut made on a per-element double map. The whole's row count is passed in because a
// plain vector has no shape.
std::vector<double> tileOf(const std::vector<double>& map, size_t rows, size_t row0, size_t row1,
                           size_t column0, size_t column1)
{
    std::vector<double> values;
    for (size_t c = column0; c < column1; ++c)
        values.insert(values.end(), map.begin() + (ptrdiff_t)(c * rows + row0),
                      map.begin() + (ptrdiff_t)(c * rows + row1));
    return values;
}

// F(img, 'counts'[, 'omitnan']): 256 x 1, or empty when the call failed.
std::vector<double> countsOf(Plugin plugin, const standin::InputMatrix& image, bool omitNan)
{
    std::vector<standin::InputMatrix> inputs = {image, textInput("counts")};
    if (omitNan)
        inputs.push_back(textInput("OmitNaN"));
    const standin::CallReport report = call(plugin, inputs, 1);
    EXPECT_TRUE(report.completed) << report.errorIdentifier << ": " << report.errorMessage;
    // An empty result makes the caller's size check fail instead of indexing past the end.
    if (!report.completed)
        return {};
    // The counts call creates only its one output and takes no level array, only the table and the
    // histogram.
    EXPECT_EQ(report.matricesCreated, 1);
    EXPECT_EQ(report.scratch.size(), 2u) << "the table and the histogram, no level array";
    EXPECT_EQ(report.outputs[0]->rows, 256u);
    EXPECT_EQ(report.outputs[0]->columns, 1u);
    return report.outputs[0]->values;
}

// An image of each class cut into tiles (an empty band among them): the
// tiles' counts sum to the whole's; each tile's map against them is the whole
// call's at its elements, bit for bit; Vesk's buckets of the tiles sum to the
// whole's and element 100 and Vesk2's level are the whole's.
TEST(HostCases, PiecesOfEveryClassGiveTheWholeCall)
{
    // Twelve seeded images of varied classes, each run through both plug-ins with and without
    // 'omitnan'.
    for (const test_support::ClassCase& c : test_support::randomClassImages(20261213, 12)) {
        for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
            for (bool omitNan : {false, true}) {
                const size_t rows = c.image.dimensions[0], columns = c.image.dimensions[1];
                SCOPED_TRACE(std::string(nameOf(plugin)) + " on " + c.what + " of class " +
                             classNameOf(c.image.classId) + (omitNan ? ", 'omitnan'" : ""));
                std::vector<standin::InputMatrix> wholeInputs = {c.image};
                if (omitNan)
                    wholeInputs.push_back(textInput("omitnan"));
                const standin::CallReport whole = call(plugin, wholeInputs);
                ASSERT_TRUE(whole.completed) << whole.errorMessage;
                // The repeated cut makes a band with no rows. With 7 rows the bands have 2, 0 and
                // 5 rows, so each column band includes an empty tile.
                const std::vector<size_t> rowCuts = {0, rows / 3, rows / 3, rows};
                const std::vector<size_t> columnCuts = {0, columns / 2, columns};

                std::vector<double> counts(256, 0.0);
                for (size_t r = 0; r + 1 < rowCuts.size(); ++r)
                    for (size_t k = 0; k + 1 < columnCuts.size(); ++k) {
                        const std::vector<double> tileCounts = countsOf(
                            plugin,
                            tileOf(c.image, rowCuts[r], rowCuts[r + 1], columnCuts[k], columnCuts[k + 1]),
                            omitNan);
                        ASSERT_EQ(tileCounts.size(), 256u);
                        for (size_t level = 0; level < 256; ++level)
                            counts[level] += tileCounts[level];
                    }
                EXPECT_EQ(bitsOf(counts), bitsOf(countsOf(plugin, c.image, omitNan)));

                const std::vector<double>& wholeSecond = whole.outputs[1]->values;
                std::vector<double> summed(wholeSecond.size(), 0.0);
                for (size_t r = 0; r + 1 < rowCuts.size(); ++r)
                    for (size_t k = 0; k + 1 < columnCuts.size(); ++k) {
                        SCOPED_TRACE("tile " + std::to_string(r) + ", " + std::to_string(k));
                        std::vector<standin::InputMatrix> inputs = {
                            tileOf(c.image, rowCuts[r], rowCuts[r + 1], columnCuts[k], columnCuts[k + 1]),
                            standin::doubleMatrix(1, 256, counts)};
                        if (omitNan)
                            inputs.push_back(textInput("omitnan"));
                        const standin::CallReport tile = call(plugin, inputs);
                        ASSERT_TRUE(tile.completed) << tile.errorMessage;
                        EXPECT_EQ(bitsOf(tile.outputs[0]->values),
                                  bitsOf(tileOf(whole.outputs[0]->values, rows, rowCuts[r],
                                                rowCuts[r + 1], columnCuts[k], columnCuts[k + 1])));
                        const std::vector<double>& second = tile.outputs[1]->values;
                        ASSERT_EQ(second.size(), wholeSecond.size());
                        // For Vesk2 the second output has one element, so nothing is summed and
                        // summed ends up as the copied level.
                        for (size_t b = 0; b + 1 < second.size(); ++b)
                            summed[b] += second[b];
                        EXPECT_EQ(bitsOf(second.back()), bitsOf(wholeSecond.back()))
                            << (plugin == Plugin::Vesk ? "element 100" : "the level");
                        summed.back() = second.back();
                    }
                EXPECT_EQ(bitsOf(summed), bitsOf(wholeSecond));
            }
        }
    }
}

// With 'omitnan' (any letter case) NaN elements are NaN in the map and
// counted nowhere, every other element has the bits of the call on the image
// without them, and no NaN warning is given; without it, the warning.
TEST(HostCases, OmitNanLeavesNaNElementsOut)
{
    for (Plugin plugin : {Plugin::Vesk, Plugin::Vesk2}) {
        const double top = plugin == Plugin::Vesk ? 255.0 : 1.0;
        // Three NaN among eight values. Every other value is exactly representable in single
        // precision on both scales, such as 63.75 and 127.5 for Vesk, so the single image holds
        // the same values.
        const std::vector<double> values = {NAN, 0.0, 0.25 * top, NAN, top, 0.25 * top, 0.5 * top, NAN};
        std::vector<double> kept;
        for (double value : values)
            if (value == value)
                kept.push_back(value);
        std::vector<float> singles(values.begin(), values.end());
        for (const standin::InputMatrix& image :
             {standin::doubleMatrix(2, 4, values), standin::numericMatrix(mxSINGLE_CLASS, 4, 2, singles)}) {
            SCOPED_TRACE(std::string(nameOf(plugin)) + " on " + classNameOf(image.classId));
            // The image is 2-by-4 or 4-by-2 while the NaN-free call is 1-by-5. The check relies on
            // column-major order, under which the kept elements line up one for one with the maps.
            const standin::CallReport omitted = call(plugin, {image, textInput("OMITNAN")});
            const standin::CallReport without = call(plugin, {standin::doubleMatrix(1, kept.size(), kept)});
            ASSERT_TRUE(omitted.completed && without.completed) << omitted.errorMessage;
            EXPECT_EQ(warningIdentifiers(omitted), std::vector<std::string>{});
            std::vector<double> keptMap;
            for (size_t k = 0; k < values.size(); ++k) {
                if (values[k] == values[k])
                    keptMap.push_back(omitted.outputs[0]->values[k]);
                else
                    EXPECT_TRUE(std::isnan(omitted.outputs[0]->values[k])) << "element " << k;
            }
            EXPECT_EQ(bitsOf(keptMap), bitsOf(without.outputs[0]->values));
            EXPECT_EQ(bitsOf(omitted.outputs[1]->values), bitsOf(without.outputs[1]->values));
            // With 'omitnan', NaN elements are counted at no level, so the counts equal those of
            // the NaN-free image without the option.
            EXPECT_EQ(bitsOf(countsOf(plugin, image, true)),
                      bitsOf(countsOf(plugin, standin::doubleMatrix(1, kept.size(), kept), false)));

            // Without the option the same image completes, but it must raise exactly the plug-in's
            // nanElements warning.
            const standin::CallReport counted = call(plugin, {image});
            ASSERT_TRUE(counted.completed) << counted.errorMessage;
            EXPECT_EQ(warningIdentifiers(counted),
                      std::vector<std::string>{std::string(nameOf(plugin)) + ":nanElements"});
        }
    }
}

// --- random images and a real photograph -------------------------------------------

struct ImageCase {
    std::string what;
    Plugin plugin;
    standin::InputMatrix input;
};

// Grey levels, fractional values, few-level images (where equal smallest
// contrasts are likely) and values outside the domain, in random shapes.
std::vector<double> randomValues(SplitMix64& random, size_t count, Plugin plugin)
{
    // The style is drawn once per image. Style 0 gives integer levels, style 1 fractional values,
    // style 2 a small palette where equal smallest contrasts are likely, and style 3 mostly levels
    // with an occasional value from outside.
    const uint32_t style = random.below(4);
    std::vector<uint32_t> palette(1 + random.below(4));
    for (uint32_t& level : palette)
        level = random.below(256);
    const double outside[] = {-1.0, 256.0, 1e300, -1e300, NAN, INFINITY, -INFINITY, 3e9};
    std::vector<double> values(count);
    for (double& value : values) {
        double level;
        switch (style) {
        case 0: level = random.below(256); break;
        case 1: level = random.unit() * 256.0; break;
        case 2: level = palette[random.below((uint32_t)palette.size())]; break;
        default:
            level = random.below(16) == 0 ? outside[random.below(8)] : random.below(256);
            break;
        }
        // Vesk2 takes intensities: the level / 255, or a plain value in [0, 1).
        if (plugin == Plugin::Vesk2)
            value = style == 1 ? random.unit() : level / 255.0;
        else
            value = level;
    }
    return values;
}

std::vector<ImageCase> imageCases()
{
    std::vector<ImageCase> cases;
    // A fixed seed and a fixed order of draws make both builds list the same cases in the same
    // order, which the transcript comparison relies on.
    SplitMix64 random(20261210);
    for (int i = 0; i < 120; ++i) {
        const Plugin plugin = i % 2 == 0 ? Plugin::Vesk : Plugin::Vesk2;
        // Either dimension may be drawn as zero, which gives an empty image.
        const size_t rows = random.below(41), columns = random.below(41);
        cases.push_back({"random image " + std::to_string(i) + ", " + std::to_string(rows) +
                             " x " + std::to_string(columns),
                         plugin,
                         standin::doubleMatrix(rows, columns,
                                               randomValues(random, rows * columns, plugin))});
    }
    test_support::PgmImage photo;
    std::string error;
    const std::string path = options().dataDirectory + "/camera.pgm";
    // A failed read is reported but not fatal, so the random cases still run and the camera cases
    // are still added.
    EXPECT_TRUE(test_support::readPgm(path, photo, error)) << error;
    standin::InputMatrix camera =
        standin::doubleMatrix(photo.height, photo.width, test_support::columnMajorLevels(photo));
    standin::InputMatrix cameraUnit = camera;
    // Vesk2 takes the photograph's levels divided by 255.
    for (double& value : cameraUnit.values)
        value /= 255.0;
    cases.push_back({"camera.pgm", Plugin::Vesk, camera});
    cases.push_back({"camera.pgm / 255", Plugin::Vesk2, cameraUnit});
    // Images of every class, for both plug-ins.
    for (const test_support::ClassCase& c : test_support::randomClassImages(20261211, 48)) {
        cases.push_back({c.what + " of class " + test_support::classNameOf(c.image.classId),
                         Plugin::Vesk, c.image});
        cases.push_back({c.what + " of class " + test_support::classNameOf(c.image.classId),
                         Plugin::Vesk2, c.image});
    }
    return cases;
}

// The doubles the reference takes: the image converted as the plug-in does.
std::vector<double> referenceInput(const ImageCase& c)
{
    return test_support::convertedForDoubleCall(c.plugin, c.input);
}

TEST(HostCases, RandomImagesMatchTheReference)
{
    for (const ImageCase& c : imageCases()) {
        SCOPED_TRACE(std::string(nameOf(c.plugin)) + " on " + c.what);
        const standin::CallReport report = call(c.plugin, {c.input});
        ASSERT_TRUE(report.completed) << report.errorMessage;
        if (c.plugin == Plugin::Vesk) {
            // Vesk is checked against the map and the 101-element distribution of the reference,
            // and Vesk2 against its signed map and least-contrast level.
            const reference::AbsoluteContrast expected = reference::absoluteContrast(referenceInput(c));
            EXPECT_EQ(bitsOf(report.outputs[0]->values), bitsOf(expected.map));
            ASSERT_EQ(report.outputs[1]->values.size(), 101u);
            EXPECT_EQ(bitsOf(report.outputs[1]->values), bitsOf(expected.distribution));
        } else {
            const reference::SignedContrast expected = reference::signedContrast(referenceInput(c));
            EXPECT_EQ(bitsOf(report.outputs[0]->values), bitsOf(expected.map));
            EXPECT_EQ(bitsOf(report.outputs[1]->values),
                      bitsOf(std::vector<double>{expected.leastContrastLevel}));
        }
    }
}

// --- one build against the other ------------------------------------------------------

void writeValues(std::ostream& out, const char* label, const std::vector<double>& values)
{
    // Each line reads: label, count, then each value as 16 hex digits of its bit pattern, so NaN
    // payloads and -0 survive. For example, 1.0 is written as 3ff0000000000000. The buffer holds
    // the space, 16 digits and the terminator.
    out << label << ' ' << values.size();
    char hex[24];
    for (double value : values) {
        snprintf(hex, sizeof hex, " %016" PRIx64, bitsOf(value));
        out << hex;
    }
    out << '\n';
}

bool readValues(std::istream& in, const char* label, std::vector<uint64_t>& bits)
{
    std::string word;
    size_t count = 0;
    // The label must match exactly, so a missing or reordered line is caught here instead of being
    // parsed as values.
    if (!(in >> word >> count) || word != label)
        return false;
    bits.resize(count);
    for (uint64_t& value : bits) {
        // Running out of words before count values means the file is cut short, and this returns
        // false.
        if (!(in >> word))
            return false;
        value = strtoull(word.c_str(), nullptr, 16);
    }
    return true;
}

// each(header, report) for every case of the transcript, in order: its
// header line and its completed call; stops at the first fatal failure.
template <typename Each>
void forEachTranscriptCase(Each each)
{
    // An ASSERT failing inside each returns only from each, so the fatal-failure check is what
    // stops the loop.
    for (const ImageCase& c : imageCases()) {
        // The header line is "case", the plug-in's name and the case description. The other build
        // must produce the same line.
        const std::string header = std::string("case ") + nameOf(c.plugin) + ' ' + c.what;
        SCOPED_TRACE(header);
        const standin::CallReport report = call(c.plugin, {c.input});
        ASSERT_TRUE(report.completed) << report.errorMessage;
        each(header, report);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// body(file) on the transcript file at path, opened binary as a Stream.
template <typename Stream, typename Body>
void withTranscriptFile(const std::string& path, const char* use, Body body)
{
    // Opened in binary mode, so both builds write and read the same bytes for line ends. An ASSERT
    // here returns from this helper without running body.
    Stream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot " << use << " " << path;
    body(file);
}

TEST(Transcript, Write)
{
    // Without --transcript this test is skipped, so an ordinary run writes nothing.
    if (options().transcriptOut.empty())
        GTEST_SKIP() << "no --transcript given";
    withTranscriptFile<std::ofstream>(options().transcriptOut, "write", [](std::ofstream& out) {
        forEachTranscriptCase([&](const std::string& header, const standin::CallReport& report) {
            out << header << '\n';
            writeValues(out, "first", report.outputs[0]->values);
            writeValues(out, "second", report.outputs[1]->values);
        });
        // The flush is checked so that a full disk or a failed write fails the test.
        ASSERT_TRUE(out.flush());
    });
}

// Every bit must agree, Vesk's element 100 on tied images included: whatever
// each C library's qsort does with equal records, no two records compare equal.
TEST(Transcript, MatchesTheOtherBuild)
{
    if (options().transcriptIn.empty())
        GTEST_SKIP() << "no --compare given";
    withTranscriptFile<std::ifstream>(options().transcriptIn, "read", [](std::ifstream& in) {
        forEachTranscriptCase([&](const std::string& header, const standin::CallReport& report) {
            std::string line;
            // After readValues, the newline that ends the last hex line is still unread, so the
            // next getline returns an empty line. This loop skips such blank lines until it
            // reaches the next header.
            while (line.empty() && std::getline(in, line)) {
            }
            ASSERT_EQ(line, header) << "the transcripts list different cases";
            std::vector<uint64_t> otherFirst, otherSecond;
            ASSERT_TRUE(readValues(in, "first", otherFirst) &&
                        readValues(in, "second", otherSecond))
                << "the transcript is cut short";
            EXPECT_EQ(bitsOf(report.outputs[0]->values), otherFirst);
            EXPECT_EQ(bitsOf(report.outputs[1]->values), otherSecond);
        });
        // After a fatal mismatch the stream is out of step, so the extra-cases check is skipped to
        // avoid a misleading second failure.
        if (::testing::Test::HasFatalFailure())
            return;
        std::string rest;
        // Any word left after the last case means the other build listed more cases.
        EXPECT_FALSE(in >> rest) << "the other transcript has more cases";
    });
}

bool takeOption(const char* argument, const char* name, std::string& value)
{
    // Matches by prefix and keeps the rest of the argument. "--plugins=" with nothing after it
    // gives an empty value, which main then treats as missing.
    const size_t length = strlen(name);
    if (strncmp(argument, name, length) != 0)
        return false;
    value = argument + length;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // InitGoogleTest removes the GoogleTest flags from argv, so any argument left over must be one
    // of this program's own options.
    testing::InitGoogleTest(&argc, argv);
    Options& parsed = options();
    for (int i = 1; i < argc; ++i) {
        // A later occurrence of an option overwrites an earlier one.
        if (!takeOption(argv[i], "--plugins=", parsed.pluginDirectory) &&
            !takeOption(argv[i], "--data=", parsed.dataDirectory) &&
            !takeOption(argv[i], "--transcript=", parsed.transcriptOut) &&
            !takeOption(argv[i], "--compare=", parsed.transcriptIn)) {
            fprintf(stderr, "vesk_host_cases: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // The plug-in and data directories are required. The transcript options are optional, and each
    // transcript test skips itself when its option is missing.
    if (parsed.pluginDirectory.empty() || parsed.dataDirectory.empty()) {
        fprintf(stderr, "usage: vesk_host_cases --plugins=DIR --data=DIR [--transcript=OUT] "
                        "[--compare=IN] [GoogleTest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
