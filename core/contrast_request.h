// One call of either kernel: what it asks for (an image, or a piece of a
// whole given by the whole's counts; NaN elements counted or left out), and
// the steps both kernels share before their own output pass: the counting
// pass over the piece, the survey of values the rule clamps, the check that
// the piece can be part of the whole, and the whole's counts the contrast
// table is built from.
//
// Plain functions over raw arrays, like image_class.h: no allocation of their
// own, no global state, no calls into the C or C++ runtime.
#ifndef VESK_CORE_CONTRAST_REQUEST_H
#define VESK_CORE_CONTRAST_REQUEST_H

#include <stdint.h>

#include <limits>

#include "contrast_table.h"
#include "image_class.h"

namespace vesk {

struct ContrastRequest {
    ImageClass imageClass;
    const void* input;
    int32_t rows;
    int32_t columns;
    // The 256 counts of the whole this image is a piece of, each a whole
    // number of at least 0, totalling at most kMaxWholeElements (the call
    // checks see to it); null when the image is the whole.
    const double* wholeCounts;
    // NaN elements are left out of the counts and get NaN in the map.
    bool omitNan;
};

// What the values of a double or single image hold beyond the rule's
// levels. Looked for only when the counting pass saw a value truncate
// outside 0..255, so it costs nothing for images without such values.
struct ValueSurvey {
    int64_t nanCount;
    int64_t clampedCount;  // other values the rule clamps (infinities among them)
    double lowest;         // the smallest and largest value other than NaN,
    double highest;        // when clampedCount is not 0
};

// What a kernel found that the gateway reports.
struct ContrastFindings {
    bool scaleInDoubt;  // the histogram leaves the image's scale in doubt
    ValueSurvey survey;
    // -1, or a level the piece holds more often than the whole's counts (its
    // count in the piece beside it): the call is refused and no output was
    // written.
    int32_t levelBeyondWhole;
    int32_t pieceCountBeyondWhole;
};

static inline int32_t requestElementCount(const ContrastRequest& request)
{
    return (int32_t)((uint32_t)request.rows * (uint32_t)request.columns);
}

// Counts NaN and clamped values of a double or single image, with the range
// of the others; all zero for the other classes.
template <typename Rule>
static inline ValueSurvey surveyValues(ImageClass imageClass, const void* input,
                                       int32_t elementCount, Rule rule)
{
    ValueSurvey survey = {0, 0, 0.0, 0.0};
    bool first = true;
    auto note = [&](double value) {
        if (value != value) {
            ++survey.nanCount;
            return;
        }
        if (truncatesOutsideLevels(rule.scaled(value)))
            ++survey.clampedCount;
        if (first || value < survey.lowest)
            survey.lowest = value;
        if (first || value > survey.highest)
            survey.highest = value;
        first = false;
    };
    if (imageClass == ImageClass::Double) {
        const double* values = static_cast<const double*>(input);
        for (int32_t k = 0; k < elementCount; ++k)
            note(values[k]);
    } else if (imageClass == ImageClass::Single) {
        const float* values = static_cast<const float*>(input);
        for (int32_t k = 0; k < elementCount; ++k)
            note((double)values[k]);
    }
    return survey;
}

// Takes the scratch (with the level array the map pass needs when
// keepLevels), counts the piece's levels by the rule, surveys its values
// when the pass saw any outside the levels, leaves NaN elements out of the
// counts when asked (the rule counted them at level 0) and checks that the
// piece can be part of the whole. False, with findings->levelBeyondWhole
// set, when it cannot: the scratch is then still held.
template <typename Rule>
static inline bool countPiece(const ContrastRequest& request, Rule rule, bool keepLevels,
                              const ScratchAllocator& allocator, ClassScratch* scratch,
                              ContrastFindings* findings)
{
    const int32_t elementCount = requestElementCount(request);
    findings->scaleInDoubt = false;
    findings->survey = ValueSurvey{0, 0, 0.0, 0.0};
    findings->levelBeyondWhole = -1;
    findings->pieceCountBeyondWhole = 0;
    allocateClassScratch(request.imageClass, elementCount, allocator, scratch, keepLevels);
    const bool outside = buildLevelHistogramOfClass(request.imageClass, request.input,
                                                    elementCount, rule, scratch);
    if (outside)
        findings->survey = surveyValues(request.imageClass, request.input, elementCount, rule);
    if (request.omitNan)
        scratch->histogram->count[0] -= (int32_t)findings->survey.nanCount;
    if (request.wholeCounts != nullptr) {
        for (int level = 0; level < kGreyLevels; ++level) {
            if ((double)scratch->histogram->count[level] > request.wholeCounts[level]) {
                findings->levelBeyondWhole = level;
                findings->pieceCountBeyondWhole = scratch->histogram->count[level];
                return false;
            }
        }
    }
    return true;
}

// The counts the contrast table is built from: the whole's, or the piece's
// own when it is the whole.
static inline void wholeCountsOf(const ContrastRequest& request, const LevelHistogram* piece,
                                 WholeCounts* whole)
{
    for (int level = 0; level < kGreyLevels; ++level)
        whole->count[level] = request.wholeCounts != nullptr
                                  ? (int64_t)request.wholeCounts[level]
                                  : (int64_t)piece->count[level];
}

// After the map pass: NaN where a left-out NaN element is.
static inline void markOmittedElements(const ContrastRequest& request,
                                       const ContrastFindings& findings, double* map)
{
    if (!request.omitNan || findings.survey.nanCount == 0)
        return;
    const int32_t elementCount = requestElementCount(request);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (request.imageClass == ImageClass::Double) {
        const double* values = static_cast<const double*>(request.input);
        for (int32_t k = 0; k < elementCount; ++k)
            if (values[k] != values[k])
                map[k] = nan;
    } else if (request.imageClass == ImageClass::Single) {
        const float* values = static_cast<const float*>(request.input);
        for (int32_t k = 0; k < elementCount; ++k)
            if (values[k] != values[k])
                map[k] = nan;
    }
}

// The counts alone, as doubles (counts[level]): what `'counts'` returns.
template <typename Rule>
static inline void countLevelsOfRequest(const ContrastRequest& request, Rule rule,
                                        const ScratchAllocator& allocator, double* counts,
                                        ContrastFindings* findings)
{
    ClassScratch scratch;
    countPiece(request, rule, false, allocator, &scratch, findings);
    for (int level = 0; level < kGreyLevels; ++level)
        counts[level] = (double)scratch.histogram->count[level];
    if (allocator.release != nullptr)
        releaseClassScratch(&scratch, allocator);
}

}  // namespace vesk

#endif
