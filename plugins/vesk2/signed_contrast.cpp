/*
 * Builds Vesk2's signed contrast map. countPiece quantises the request with QuantizeUnitLevel into
 * a scratch histogram, and wholeCountsOf turns it into the counts the contrasts are measured
 * against. computeContrastTableOfWhole then fills one contrast per level; the lowest
 * least-contrast level picks each level's sign. Every element is then mapped through the resulting
 * 256 signed values.
 */
#include "signed_contrast.h"

namespace vesk {

void computeSignedContrast(const ContrastRequest& request, double* map,
                           double* leastContrastLevel, const ScratchAllocator& allocator,
                           ContrastFindings* findings)
{
    ClassScratch scratch;
    // A false return leaves map and *leastContrastLevel as they were, as when the piece's levels
    // do not fit the whole's counts.
    if (!countPiece(request, QuantizeUnitLevel(), true, allocator, &scratch, findings))
        return;
    WholeCounts whole;
    wholeCountsOf(request, scratch.histogram, &whole);
    const ContrastTable* table = scratch.table;
    const double maximum = computeContrastTableOfWhole(&whole, scratch.table);

    // The lowest of the whole's levels with the smallest contrast; the output
    // keeps 0.0 when no level occurs.
    bool found = false;
    double smallest = 0.0;
    for (int level = 0; level < kGreyLevels; ++level) {
        if (whole.count[level] == 0)
            continue;
        if (!found || table->contrast[level] < smallest) {
            found = true;
            smallest = table->contrast[level];
            *leastContrastLevel = level / 255.0;
        }
    }

    // Positive above the least-contrast level, sign-flipped at and below it
    // (0.0 becomes -0.0). One signed quotient per level, one look-up per element.
    const double normaliser = contrastNormaliser(maximum);
    const double threshold = *leastContrastLevel * 255.0;
    double signedNormalised[kGreyLevels];
    for (int level = 0; level < kGreyLevels; ++level) {
        const double magnitude = table->contrast[level] / normaliser;
        // For levels 0, 0, 0, 2, 3 (contrasts 5, 7, 10; least level 0) level 0 gets -0.5, level 2
        // gets 0.7 and level 3 gets 1.0.
        signedNormalised[level] = (double)level > threshold ? magnitude : -magnitude;
    }
    lookUpLevelsOfClass(request.imageClass, request.input, requestElementCount(request), &scratch,
                        signedNormalised, map);
    // Runs after the look-up, so the look-up does not overwrite what it marks.
    markOmittedElements(request, *findings, map);

    const LevelHistogram* histogram = scratch.histogram;
    // Uses the piece's own histogram, not the whole's counts.
    findings->scaleInDoubt = isFloatingPointClass(request.imageClass) &&
                             histogram->count[kGreyLevels - 1] != 0 &&
                             onlyLevelsOccur(histogram, 0, kGreyLevels - 1);
}

void countSignedLevels(const ContrastRequest& request, double* counts,
                       const ScratchAllocator& allocator, ContrastFindings* findings)
{
    // The same level rule as computeSignedContrast, so counts summed over pieces match what each
    // piece is later compared against.
    countLevelsOfRequest(request, QuantizeUnitLevel(), allocator, counts, findings);
}

bool computeSignedContrastOfClass(ImageClass imageClass, const void* input, double* map,
                                  double* leastContrastLevel, int32_t rows, int32_t columns,
                                  const ScratchAllocator& allocator)
{
    const ContrastRequest request = {imageClass, input, rows, columns, nullptr, false};
    ContrastFindings findings;
    computeSignedContrast(request, map, leastContrastLevel, allocator, &findings);
    return findings.scaleInDoubt;
}

}  // namespace vesk
