// Vesk's kernel: the absolute contrast map of an image of grey levels 0..255
// and its 101-element contrast distribution.
#ifndef VESK_PLUGINS_VESK_ABSOLUTE_CONTRAST_H
#define VESK_PLUGINS_VESK_ABSOLUTE_CONTRAST_H

#include <stdint.h>

#include "contrast_request.h"
#include "contrast_table.h"
#include "image_class.h"

namespace vesk {

// Vesk's level rule, as buildLevelHistogram and buildLevelHistogramOfClass
// take it: doubles (and singles) are truncated toward zero themselves and
// clamped to 0..255 (NaN and infinities give 0); integer images are reduced
// to 256 levels as im2uint8 does.
struct TruncateLevel {
    static constexpr double kDomainTop = 255.0;  // grey levels 0..255
    double scaled(double value) const { return value; }
    int32_t operator()(double value) const { return clampTruncatedLevel(value); }
#if VESK_HAVE_SSE2
    __m128d beforeTruncation(__m128d values) const { return values; }
#endif
    int32_t ofUint8(uint8_t value) const { return value; }
    // round(v / 257) in integers: v / 257 is never a whole number and a half,
    // since 257 is odd, so there are no ties to break.
    int32_t ofUint16(uint16_t value) const { return (value + 128) / 257; }
};

// The distribution: the elements per hundredth of normalised contrast, then
// the least-contrast level.
enum { kContrastBuckets = 100, kDistributionLength = kContrastBuckets + 1 };

// One sort record per level that occurs. The contrast is a whole number; it is
// held in 64 bits because above 8,421,505 elements it no longer fits 32.
struct LevelRecord {
    int64_t contrast;
    int32_t count;
    int32_t level;
};

// The sort's comparator: ascending contrast, then ascending level.
int compareLevelRecords(const void* a, const void* b);

// distribution[0..99]: the piece's elements per hundredth of the whole's
// normalised contrast (those at a maximum above zero are not counted);
// distribution[100]: the lowest level of the whole with the smallest
// contrast, divided by 255. Left at its initial 0.0 when the whole has no
// elements. For an image that is the whole, whole and piece hold the same
// counts.
void computeContrastDistribution(const WholeCounts* whole, const LevelHistogram* piece,
                                 const ContrastTable* table, double normaliser,
                                 double* distribution);

// The absolute contrast map (rows x columns) and the distribution
// (kDistributionLength), both starting at 0.0, of an image of any class that
// image_classes.h lists, or of a piece against its whole's counts, with the
// scratch image_class.h gives for it, taken from allocator and all released
// to it in the order table, level array (if any), histogram. Writes nothing
// when the piece cannot be part of the whole (findings->levelBeyondWhole).
// findings->scaleInDoubt: only levels 0 and 1 occur in a double or single
// image, which may then hold intensities 0..1 rather than grey levels
// (valuesLookLikeIntensities decides).
void computeAbsoluteContrast(const ContrastRequest& request, double* map, double* distribution,
                             const ScratchAllocator& allocator, ContrastFindings* findings);

// The level counts of an image (kGreyLevels doubles), by Vesk's rule.
void countAbsoluteLevels(const ContrastRequest& request, double* counts,
                         const ScratchAllocator& allocator, ContrastFindings* findings);

// computeAbsoluteContrast of a whole image, NaN counted: returns
// findings.scaleInDoubt.
bool computeAbsoluteContrastOfClass(ImageClass imageClass, const void* input, double* map,
                                    double* distribution, int32_t rows, int32_t columns,
                                    const ScratchAllocator& allocator);

}  // namespace vesk

#endif
