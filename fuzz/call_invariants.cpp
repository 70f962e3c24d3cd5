#include "call_invariants.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "class_cases.h"
#include "same_bits.h"
#include "reference.h"
#include "scratch_order.h"

using namespace test_support;

namespace {

[[noreturn]] void fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "invariant broken: ");
    vfprintf(stderr, format, arguments);
    fprintf(stderr, "\n");
    va_end(arguments);
    abort();
}

void expectSameBits(const char* what, size_t index, double actual, double expected)
{
    if (bitsOf(actual) != bitsOf(expected))
        fail("%s[%zu] is %.17g (0x%016llx), the reference gives %.17g (0x%016llx)", what, index,
             actual, (unsigned long long)bitsOf(actual), expected,
             (unsigned long long)bitsOf(expected));
}

// k / 255 for a whole k in 0..255, exactly as the plug-ins form it.
bool isLevelFraction(double value)
{
    if (!(value >= 0.0 && value <= 1.0))
        return false;
    const double level = nearbyint(value * 255.0);
    return bitsOf(level / 255.0) == bitsOf(value);
}

test_support::Plugin pluginOf(PluginKind plugin)
{
    return plugin == PluginKind::Absolute ? test_support::Plugin::Vesk : test_support::Plugin::Vesk2;
}

// The doubles of the double call the plug-in's call must equal: the image
// converted by the documented rule of its class.
std::vector<double> convertedValues(PluginKind plugin, const FuzzCall& call)
{
    return test_support::convertedForDoubleCall(pluginOf(plugin), call.inputs[0]);
}

// The scratch a call takes and gives back: its class's (table, histogram,
// level array where the class has one) for a map, as scratchOrderFaults
// expects it; the table and histogram alone for counts, as it expects them
// of a class with no level array.
void checkScratchOf(PluginKind plugin, const FuzzCall& call, const standin::CallReport& report)
{
    const mxClassID scratchClass = call.countsOnly ? mxUINT8_CLASS : call.inputs[0].classId;
    const std::string scratchFaults = scratchOrderFaults(
        pluginOf(plugin), scratchClass, convertedValues(plugin, call).size(), report);
    if (!scratchFaults.empty())
        fail("scratch: %s", scratchFaults.c_str());
}

void checkHostContract(PluginKind plugin, const FuzzCall& call, const standin::CallReport& report)
{
    for (const std::string& fault : report.faults)
        fail("host fault: %s", fault.c_str());
    if (standin::heldAllocations() != 0)
        fail("the host still holds %zu buffers after the call", standin::heldAllocations());
    if (!report.completed)
        return;

    // A map and a second output (the host reclaims the second when no slot
    // takes it), or the counts alone.
    const int created = call.countsOnly ? 1 : 2;
    if (report.matricesCreated != created)
        fail("%d matrices created, expected %d", report.matricesCreated, created);
    const int reclaimed = call.countsOnly || call.outputCount >= 2 ? 0 : 1;
    if (report.matricesReclaimed != reclaimed)
        fail("%d matrices reclaimed, expected %d", report.matricesReclaimed, reclaimed);

    // Vesk releases table, level array, histogram in that order; Vesk2 leaves
    // all to the host.
    checkScratchOf(plugin, call, report);
}

// The scale warning a map must give, decided from the values themselves:
// Vesk's for a floating-point image of intensities (every value in 0..1, some
// strictly between), Vesk2's for one of grey levels (every value a finite
// whole number, some above 1, some at level 255).
bool scaleWarningDue(PluginKind plugin, const std::vector<double>& values)
{
    bool all = true, some = false, atTop = false;
    for (double value : values) {
        if (plugin == PluginKind::Absolute) {
            all = all && value >= 0.0 && value <= 1.0;
            some = some || (value > 0.0 && value < 1.0);
        } else {
            all = all && isfinite(value) && trunc(value) == value;
            some = some || value > 1.0;
            atTop = atTop || reference::unitLevelOf(value) == 255;
        }
    }
    return all && some && (plugin == PluginKind::Absolute || atTop);
}

// The warnings a call must give, in order, for a floating-point image: its
// NaN elements counted (no 'omitnan'); then the scale warning of a map, or
// else values other than NaN whose truncation (of value * 255 for Vesk2)
// lies outside 0..255.
std::vector<std::string> expectedWarnings(PluginKind plugin, const std::string& name,
                                          const FuzzCall& call)
{
    const mxClassID classId = call.inputs[0].classId;
    if (classId != mxDOUBLE_CLASS && classId != mxSINGLE_CLASS)
        return {};
    const std::vector<double> values = convertedValues(plugin, call);
    bool nan = false, clamped = false;
    for (double value : values) {
        if (value != value) {
            nan = true;
            continue;
        }
        const double truncated = trunc(plugin == PluginKind::Absolute ? value : value * 255.0);
        clamped = clamped || !(truncated >= 0.0 && truncated <= 255.0);
    }
    std::vector<std::string> warnings;
    if (nan && !call.omitNan)
        warnings.push_back(name + ":nanElements");
    if (!call.countsOnly && scaleWarningDue(plugin, values))
        warnings.push_back(name + (plugin == PluginKind::Absolute ? ":intensityScale" : ":greyLevelScale"));
    else if (clamped)
        warnings.push_back(name + ":outOfRange");
    return warnings;
}

void checkWarnings(PluginKind plugin, const std::string& name, const FuzzCall& call,
                   const standin::CallReport& report)
{
    const std::vector<std::string> expected = expectedWarnings(plugin, name, call);
    std::string given, wanted;
    for (const standin::HostWarning& warning : report.warnings)
        given += " " + warning.identifier;
    for (const std::string& identifier : expected)
        wanted += " " + identifier;
    if (given != wanted)
        fail("warnings [%s ], expected [%s ]", given.c_str(), wanted.c_str());
    for (const standin::HostWarning& warning : report.warnings)
        if (warning.message.compare(0, name.size() + 1, name + " ") != 0)
            fail("the message of %s does not name the function: %s", warning.identifier.c_str(),
                 warning.message.c_str());
}

void checkShape(const standin::OutputMatrix& output, size_t rows, size_t columns, const char* what)
{
    if (output.rows != rows || output.columns != columns || output.classId != mxDOUBLE_CLASS ||
        output.complex || output.values.size() != rows * columns)
        fail("%s is %zu x %zu (class %d, complex %d), expected a real double %zu x %zu", what,
             output.rows, output.columns, (int)output.classId, (int)output.complex, rows, columns);
}

// Every element of the map in low..1.
void checkMapRange(const std::vector<double>& map, double low)
{
    for (size_t k = 0; k < map.size(); ++k)
        if (!(map[k] >= low && map[k] <= 1.0))
            fail("map[%zu] = %.17g is outside %g..1", k, map[k], low);
}

// The elements of the piece come first in the whole: their map is the
// reference's at those elements, bit for bit.
void checkMapAgainstWhole(const std::vector<double>& map, const std::vector<double>& expected)
{
    for (size_t k = 0; k < map.size(); ++k)
        expectSameBits("map", k, map[k], expected[k]);
}

// More elements than this beyond the piece's own, and the whole is not
// handed to the reference.
const double kMaxElementsBeyondPiece = 4096.0;

// A value the plug-in's rule reads as `level`.
double valueAtLevel(PluginKind plugin, int level)
{
    if (plugin == PluginKind::Absolute)
        return (double)level;
    double intensity = level / 255.0;
    while (reference::unitLevelOf(intensity) < level)
        intensity = nextafter(intensity, 2.0);
    if (reference::unitLevelOf(intensity) != level)
        fail("no intensity found for level %d", level);
    return intensity;
}

// The whole a call's outputs are part of: the image (its elements left out
// by 'omitnan' apart) and, against the counts of a whole, one element at a
// level for each count beyond the image's own. False when those are too
// many to hand to the reference.
bool wholeOf(PluginKind plugin, const FuzzCall& call, const std::vector<double>& kept,
             std::vector<double>* whole)
{
    *whole = kept;
    if (call.wholeCounts.empty())
        return true;
    const std::vector<double> own = referenceCounts(pluginOf(plugin), call.inputs[0], call.omitNan);
    double beyond = 0.0;
    for (size_t level = 0; level < own.size(); ++level) {
        if (!(call.wholeCounts[level] >= own[level]))
            fail("level %zu: the piece holds %.17g, the counts %.17g, yet the call completed",
                 level, own[level], call.wholeCounts[level]);
        beyond += call.wholeCounts[level] - own[level];
    }
    if (beyond > kMaxElementsBeyondPiece)
        return false;
    for (size_t level = 0; level < own.size(); ++level)
        for (double count = own[level]; count < call.wholeCounts[level]; count += 1.0)
            whole->push_back(valueAtLevel(plugin, (int)level));
    return true;
}

// kept, map: the elements not left out and their map. whole: null when
// unknown (counts of a whole too large to hand to the reference).
void checkAbsoluteOutputs(const FuzzCall& call, const std::vector<double>& kept,
                          const std::vector<double>& map, const std::vector<double>* whole,
                          const standin::CallReport& report)
{
    checkMapRange(map, 0.0);
    reference::AbsoluteContrast expected;
    if (whole != nullptr) {
        expected = reference::absoluteContrast(*whole);
        checkMapAgainstWhole(map, expected.map);
    }
    if (call.outputCount < 2)
        return;

    const standin::OutputMatrix& distributionMatrix = *report.outputs[1];
    checkShape(distributionMatrix, 101, 1, "the distribution");
    const std::vector<double>& distribution = distributionMatrix.values;
    if (whole != nullptr) {
        // Of the piece's elements alone when it is the whole; the lowest
        // least-contrast level of the whole either way.
        const size_t compared = whole->size() == kept.size() ? 0 : 100;
        for (size_t b = compared; b <= 100; ++b)
            expectSameBits("distribution", b, distribution[b], expected.distribution[b]);
    }
    if (!isLevelFraction(distribution[100]))
        fail("distribution[100] = %.17g is not a level / 255", distribution[100]);

    // The buckets add up to the piece's elements less those at the whole's
    // maximum contrast (which map to exactly 1.0 and whose bucket 100 the
    // level overwrites); with one level, all map to 0 in bucket 0.
    double bucketSum = 0.0;
    for (size_t b = 0; b < 100; ++b) {
        if (!(distribution[b] >= 0.0) || distribution[b] != floor(distribution[b]))
            fail("distribution[%zu] = %.17g is not a count", b, distribution[b]);
        bucketSum += distribution[b];
    }
    const double n = (double)kept.size();
    const double atMaximum = (double)std::count(map.begin(), map.end(), 1.0);
    if (bucketSum != n - atMaximum)
        fail("buckets add up to %.17g, expected %.17g - %.17g", bucketSum, n, atMaximum);
}

void checkSignedOutputs(const FuzzCall& call, const std::vector<double>& map,
                        const std::vector<double>* whole, const standin::CallReport& report)
{
    checkMapRange(map, -1.0);
    reference::SignedContrast expected;
    if (whole != nullptr) {
        expected = reference::signedContrast(*whole);
        checkMapAgainstWhole(map, expected.map);
    }
    if (call.outputCount < 2)
        return;

    const standin::OutputMatrix& levelMatrix = *report.outputs[1];
    checkShape(levelMatrix, 1, 1, "the level");
    const double level = levelMatrix.values[0];
    if (!isLevelFraction(level))
        fail("the level %.17g is not a multiple of 1/255 in 0..1", level);
    if (whole != nullptr)
        expectSameBits("level", 0, level, expected.leastContrastLevel);
}

void checkCounts(PluginKind plugin, const FuzzCall& call, const standin::CallReport& report)
{
    checkShape(*report.outputs[0], 256, 1, "the counts");
    const std::vector<double> expected =
        referenceCounts(pluginOf(plugin), call.inputs[0], call.omitNan);
    for (size_t level = 0; level < expected.size(); ++level)
        expectSameBits("counts", level, report.outputs[0]->values[level], expected[level]);
}

}  // namespace

void checkCallInvariants(PluginKind plugin, const std::string& name, const FuzzCall& call,
                         const standin::CallReport& report)
{
    checkHostContract(plugin, call, report);

    if (!call.expectedRejection.empty()) {
        const std::string identifier = name + ":" + call.expectedRejection;
        if (report.completed)
            fail("the call succeeded, expected the error %s", identifier.c_str());
        if (report.errorIdentifier != identifier)
            fail("error %s (%s), expected %s", report.errorIdentifier.c_str(),
                 report.errorMessage.c_str(), identifier.c_str());
        if (report.errorMessage.compare(0, name.size() + 1, name + " ") != 0)
            fail("the message of %s does not name the function: %s", identifier.c_str(),
                 report.errorMessage.c_str());
        if (call.expectedRejection == "notInCounts") {
            // Refused once the piece is counted: both outputs made and
            // reclaimed unreturned, the scratch of a map taken and given back
            // as a completed call does, no warning.
            if (report.matricesCreated != 2 || report.matricesReclaimed != 2)
                fail("%s: %d matrices created and %d reclaimed, expected 2 and 2",
                     identifier.c_str(), report.matricesCreated, report.matricesReclaimed);
            checkScratchOf(plugin, call, report);
            if (!report.warnings.empty())
                fail("%s came after the warning %s", identifier.c_str(),
                     report.warnings[0].identifier.c_str());
            return;
        }
        // Rejected before anything was created or read.
        if (report.matricesCreated != 0 || !report.scratch.empty() || !report.warnings.empty())
            fail("%s came after %d matrices, %zu scratch allocations and %zu warnings",
                 identifier.c_str(), report.matricesCreated, report.scratch.size(),
                 report.warnings.size());
        return;
    }

    if (!report.completed)
        fail("unexpected error %s: %s", report.errorIdentifier.c_str(), report.errorMessage.c_str());
    const size_t slots = (size_t)std::max(call.outputCount, 1);
    if (report.outputs.size() != slots)
        fail("%zu output slots reported, expected %zu", report.outputs.size(), slots);
    if (!report.outputs[0])
        fail("no first output");
    checkWarnings(plugin, name, call, report);
    if (call.countsOnly) {
        checkCounts(plugin, call, report);
        return;
    }
    const standin::InputMatrix& image = call.inputs[0];
    checkShape(*report.outputs[0], image.dimensions[0], image.dimensions[1], "the map");
    if (call.outputCount >= 2 && !report.outputs[1])
        fail("no second output although two were asked for");

    // Elements left out by 'omitnan' are NaN in the map; every other is the
    // call on the image without them.
    const std::vector<double> values = convertedValues(plugin, call);
    const std::vector<double>& map = report.outputs[0]->values;
    std::vector<double> kept, keptMap;
    for (size_t k = 0; k < values.size(); ++k) {
        if (call.omitNan && values[k] != values[k]) {
            if (map[k] == map[k])
                fail("map[%zu] = %.17g for a NaN element left out", k, map[k]);
            continue;
        }
        kept.push_back(values[k]);
        keptMap.push_back(map[k]);
    }
    std::vector<double> whole;
    const std::vector<double>* known = wholeOf(plugin, call, kept, &whole) ? &whole : nullptr;
    if (plugin == PluginKind::Absolute)
        checkAbsoluteOutputs(call, kept, keptMap, known, report);
    else
        checkSignedOutputs(call, keptMap, known, report);
}

bool needsDoubleCall(const FuzzCall& call, const standin::CallReport& report)
{
    return report.completed && call.inputs[0].classId != mxDOUBLE_CLASS;
}

FuzzCall callOnConvertedImage(PluginKind plugin, const FuzzCall& call)
{
    FuzzCall converted = call;
    const standin::InputMatrix& image = call.inputs[0];
    converted.inputs[0] = standin::doubleMatrix(image.dimensions[0], image.dimensions[1],
                                                convertedValues(plugin, call));
    return converted;
}

bool needsPlainCall(PluginKind plugin, const FuzzCall& call, const standin::CallReport& report)
{
    return report.completed && !call.countsOnly && !call.wholeCounts.empty() &&
           bitsOf(call.wholeCounts) ==
               bitsOf(referenceCounts(pluginOf(plugin), call.inputs[0], call.omitNan));
}

FuzzCall plainCall(const FuzzCall& call)
{
    FuzzCall plain;
    plain.inputs = plainInputs(call);
    plain.outputCount = call.outputCount;
    plain.omitNan = call.omitNan;
    return plain;
}

void checkSameOutputs(const char* other, const standin::CallReport& report,
                      const standin::CallReport& otherReport)
{
    if (!otherReport.completed)
        fail("%s failed: %s", other, otherReport.errorMessage.c_str());
    if (report.outputs.size() != otherReport.outputs.size())
        fail("%zu outputs, %s gives %zu", report.outputs.size(), other,
             otherReport.outputs.size());
    for (size_t slot = 0; slot < report.outputs.size(); ++slot) {
        if (!report.outputs[slot] || !otherReport.outputs[slot])
            continue;  // slot presence is checked by checkCallInvariants
        const std::vector<double>& values = report.outputs[slot]->values;
        const std::vector<double>& expected = otherReport.outputs[slot]->values;
        if (values.size() != expected.size())
            fail("output %zu has %zu elements, %s's %zu", slot, values.size(), other,
                 expected.size());
        for (size_t k = 0; k < values.size(); ++k)
            if (bitsOf(values[k]) != bitsOf(expected[k]))
                fail("output %zu [%zu] is %.17g, %s gives %.17g", slot, k, values[k], other,
                     expected[k]);
    }
    if (warningIdentifiers(report) != warningIdentifiers(otherReport))
        fail("%zu warnings, %s gives %zu", report.warnings.size(), other,
             otherReport.warnings.size());
}
