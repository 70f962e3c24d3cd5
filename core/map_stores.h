// The map pass: map[k] = perIndex[indices[k]], written with plain or with
// streaming stores, whichever costs less where the map is being written.
//
// Which costs less depends on whether the map's lines are still in a cache
// when the kernel writes them, and that depends on the host, not on the map:
//   - a host that zeroes the output just before the call (MATLAB's
//     mxCreateNumericMatrix, Octave's MEX layer) leaves the lines cached as
//     long as the map and what the call reads before writing it fit the share
//     of the last-level cache this process gets; plain stores then hit the
//     cached lines, while streaming stores must first push each dirty line
//     out to memory (twice the traffic);
//   - fresh pages (Octave's native functions, maps of 32 MiB and more) are
//     zeroed by the system at the first touch, right before each store:
//     cached again, plain stores win;
//   - an output block reused without clearing, or zeroed long before, is in
//     no cache: a plain store reads each line in before writing it over, a
//     streaming store does not, and streaming wins by about two.
// The share of the cache a process really gets is not what the processor
// reports: on a virtual machine whose processor reports 480 MiB of last-level
// cache, a zeroed map stayed cached up to about 50 MiB, less when other
// tenants were busy. So the map pass does not predict; it measures. Every
// 4 MiB block of the map starts with 16 pages written plain and 16 written
// streaming, alternating, each page timed with the processor's time-stamp
// counter; the rest of the block is written the way whose median page took
// less. The probes are 1/32 of the block, half of them written the slower
// way (a page at a time, which costs more per byte than a whole block: a few
// percent of the call where the two ways differ most); the decision follows
// the map as it goes (a map whose first part has left the cache and whose
// last part has not gets both).
//
// The values are the same whichever way each element is written; only where
// the bytes travel through differs. Plain functions over raw arrays: no
// allocation, no global state, no calls into the C or C++ runtime (the
// time-stamp counter and the stores are instructions).
#ifndef VESK_CORE_MAP_STORES_H
#define VESK_CORE_MAP_STORES_H

#include <stdint.h>

#include "contrast_table.h"

#if VESK_HAVE_SSE2
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
#endif

namespace vesk {

// How a map is written.
enum class MapStores {
    Measured,   // block by block, the way the probes found cheaper (what the plug-ins do)
    Plain,      // plain stores throughout
    Streaming,  // streaming stores throughout, where there are any (x86-64)
};

// The probes and blocks of MapStores::Measured, in elements (doubles). Maps
// smaller than one block are written with plain stores, unmeasured: they are
// a few hundred microseconds at most, and a cache holds them.
enum {
    kMapPageBytes = 4096,
    kMapProbeElements = kMapPageBytes / 8,  // one page of map
    kMapProbePairs = 16,                    // probes of each way per block
    kMapBlockElements = 1 << 19,            // 4 MiB of map
};

// map[k] = perIndex[indices[k]] for k in [begin, end) (end - begin a multiple
// of 4) with plain stores: four look-ups per step, which keeps more of them
// in flight than one per loop turn.
template <typename Index>
static inline void lookUpRangePlain(const Index* indices, const double* perIndex, double* map,
                                    int32_t begin, int32_t end)
{
    for (int32_t k = begin; k < end; k += 4) {
        const double v0 = perIndex[indices[k]];
        const double v1 = perIndex[indices[k + 1]];
        const double v2 = perIndex[indices[k + 2]];
        const double v3 = perIndex[indices[k + 3]];
        map[k] = v0;
        map[k + 1] = v1;
        map[k + 2] = v2;
        map[k + 3] = v3;
    }
}

#if VESK_HAVE_SSE2
// The same with streaming stores; map + begin must be 16-byte aligned. The
// stores are ordered before what follows only after an _mm_sfence.
template <typename Index>
static inline void lookUpRangeStreaming(const Index* indices, const double* perIndex, double* map,
                                        int32_t begin, int32_t end)
{
    for (int32_t k = begin; k < end; k += 4) {
        _mm_stream_pd(map + k, _mm_set_pd(perIndex[indices[k + 1]], perIndex[indices[k]]));
        _mm_stream_pd(map + k + 2, _mm_set_pd(perIndex[indices[k + 3]], perIndex[indices[k + 2]]));
    }
}

// Cycles of the time-stamp counter taken by writing [begin, end) one way.
template <typename Index>
static inline uint64_t timedLookUpRange(const Index* indices, const double* perIndex, double* map,
                                        int32_t begin, int32_t end, bool streaming)
{
    const uint64_t start = __rdtsc();
    if (streaming)
        lookUpRangeStreaming(indices, perIndex, map, begin, end);
    else
        lookUpRangePlain(indices, perIndex, map, begin, end);
    return __rdtsc() - start;
}

// The median of kMapProbePairs times (sorted in place).
static inline uint64_t medianProbeTime(uint64_t (&times)[kMapProbePairs])
{
    for (int i = 1; i < kMapProbePairs; ++i)
        for (int j = i; j > 0 && times[j - 1] > times[j]; --j) {
            const uint64_t t = times[j];
            times[j] = times[j - 1];
            times[j - 1] = t;
        }
    return (times[kMapProbePairs / 2 - 1] + times[kMapProbePairs / 2]) / 2;
}

// Writes the probes at the start of the block [begin, begin +
// kMapBlockElements) of a measured map, kMapProbePairs pages written plain
// and as many streaming, alternating (plain first in one pair, streaming
// first in the next), each page timed, and returns whether the rest of the
// block should be written streaming: whether the streaming pages' median
// time was below the plain ones'. One page each, so that where every page is
// fresh each probe takes one page fault, and medians, so that an interrupt or
// the fault of a large page does not decide.
template <typename Index>
static inline bool probeMapBlock(const Index* indices, const double* perIndex, double* map,
                                 int32_t begin)
{
    uint64_t plainTimes[kMapProbePairs];
    uint64_t streamingTimes[kMapProbePairs];
    int32_t k = begin;
    for (int pair = 0; pair < kMapProbePairs; ++pair) {
        const bool streamingFirst = (pair & 1) != 0;
        const uint64_t first =
            timedLookUpRange(indices, perIndex, map, k, k + kMapProbeElements, streamingFirst);
        k += kMapProbeElements;
        const uint64_t second =
            timedLookUpRange(indices, perIndex, map, k, k + kMapProbeElements, !streamingFirst);
        k += kMapProbeElements;
        plainTimes[pair] = streamingFirst ? second : first;
        streamingTimes[pair] = streamingFirst ? first : second;
    }
    return medianProbeTime(streamingTimes) < medianProbeTime(plainTimes);
}

// The elements of a block that its probes write.
enum { kMapProbedElements = 2 * kMapProbePairs * kMapProbeElements };

// Writes the block [begin, begin + kMapBlockElements) of a measured map: the
// probes, then the rest the way they found cheaper.
template <typename Index>
static inline void lookUpMeasuredBlock(const Index* indices, const double* perIndex, double* map,
                                       int32_t begin)
{
    const int32_t rest = begin + kMapProbedElements;
    if (probeMapBlock(indices, perIndex, map, begin))
        lookUpRangeStreaming(indices, perIndex, map, rest, begin + kMapBlockElements);
    else
        lookUpRangePlain(indices, perIndex, map, rest, begin + kMapBlockElements);
}
#endif

// Whether a map of elementCount elements, written as `stores` asks, is
// measured block by block (else its stores are known before it starts).
static inline bool mapIsMeasured(int32_t elementCount, MapStores stores)
{
    return VESK_HAVE_SSE2 && stores == MapStores::Measured && elementCount >= kMapBlockElements;
}

// map[k] = perIndex[indices[k]] for every element (32-bit levels, byte levels
// or an image's own bytes as the indices), written as `stores` asks. Every
// value is the same whichever stores write it.
template <typename Index>
static inline void lookUpIndices(const Index* indices, int32_t elementCount,
                                 const double* perIndex, double* map, MapStores stores)
{
    int32_t k = 0;
#if VESK_HAVE_SSE2
    const bool measured = mapIsMeasured(elementCount, stores);
    if (elementCount > 0 && (measured || stores == MapStores::Streaming)) {
        if ((reinterpret_cast<uintptr_t>(map) & 15) != 0) {  // a double: 8-byte aligned
            map[0] = perIndex[indices[0]];
            k = 1;
        }
        if (measured) {
            // Plain stores up to the first page boundary, then whole blocks,
            // so that every probe is one page.
            for (; (reinterpret_cast<uintptr_t>(map + k) & (kMapPageBytes - 1)) != 0; ++k)
                map[k] = perIndex[indices[k]];
            for (; k + kMapBlockElements <= elementCount; k += kMapBlockElements)
                lookUpMeasuredBlock(indices, perIndex, map, k);
        } else {
            const int32_t whole = k + (elementCount - k) / 4 * 4;
            lookUpRangeStreaming(indices, perIndex, map, k, whole);
            k = whole;
        }
        _mm_sfence();  // the streamed map is complete before the host reads it
    }
#else
    (void)stores;
#endif
    // The rest (all of it for plain stores): plain stores.
    const int32_t whole = k + (elementCount - k) / 4 * 4;
    lookUpRangePlain(indices, perIndex, map, k, whole);
    for (k = whole; k < elementCount; ++k)
        map[k] = perIndex[indices[k]];
}

}  // namespace vesk

#endif
