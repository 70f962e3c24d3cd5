// The passes of core/ and the plug-ins' level rules, called directly.
//
// Each plug-in's level of every uint8, uint16 and int16 value, by the rule's
// own arithmetic, against the definition: Vesk reduces integers as im2uint8
// does, Vesk2 quantises the intensity im2double gives. All values, so that a
// rule written in integers is proved equal to the definition in doubles.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "absolute_contrast.h"
#include "signed_contrast.h"

using namespace vesk;

TEST(LevelRules, VeskReducesIntegersAsIm2uint8Does)
{
    const TruncateLevel rule;
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(rule.ofUint8((uint8_t)v), v);
    for (int v = 0; v < 65536; ++v)
        ASSERT_EQ(rule.ofUint16((uint16_t)v), (int32_t)lround(v / 257.0)) << v;
}

TEST(LevelRules, Vesk2QuantisesTheIntensityIm2doubleGives)
{
    const QuantizeUnitLevel rule;
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(rule.ofUint8((uint8_t)v), quantizeUnitLevel(v / 255.0)) << v;
    for (int v = 0; v < 65536; ++v)
        ASSERT_EQ(rule.ofUint16((uint16_t)v), quantizeUnitLevel(v / 65535.0)) << v;
}

// The map is written with plain stores, streaming stores (from the first
// 16-byte boundary on) or, block by block, the way its probes found cheaper;
// whichever way, from either alignment and for every count of elements
// around a block's edges, every element gets its value and nothing beside
// the map is written.
TEST(LookUp, EveryWayOfStoringFromEitherAlignment)
{
    const int32_t counts[] = {0, 1, 5, kMapBlockElements - 1, kMapBlockElements,
                              2 * kMapBlockElements + 7};
    const int32_t largest = 2 * kMapBlockElements + 7;
    std::vector<uint8_t> indices((size_t)largest);
    for (int32_t k = 0; k < largest; ++k)
        indices[(size_t)k] = (uint8_t)(k * 37 + k / 256);
    double perIndex[256];
    for (int i = 0; i < 256; ++i)
        perIndex[i] = i / 255.0 - 0.5;
    std::vector<double> buffer((size_t)largest + 3);
    for (MapStores stores : {MapStores::Plain, MapStores::Streaming, MapStores::Measured}) {
        for (int32_t n : counts) {
            for (size_t offset : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "stores " << (int)stores << ", " << n
                                                << " elements, offset " << offset);
                std::fill(buffer.begin(), buffer.end(), 7.0);
                double* map = buffer.data() + offset;  // 16-byte aligned, or not
                lookUpIndices(indices.data(), n, perIndex, map, stores);
                for (int32_t k = 0; k < n; ++k)
                    ASSERT_EQ(map[k], perIndex[indices[(size_t)k]]) << k;
                EXPECT_EQ(buffer[offset + (size_t)n], 7.0);
                if (offset == 1) {
                    EXPECT_EQ(buffer[0], 7.0);
                }
            }
        }
    }
}

namespace {

void* allocateScratch(size_t bytes) { return malloc(bytes); }
void releaseScratch(void* pointer) { free(pointer); }

// Vesk2's kernel leaves its scratch to the allocator's owner.
std::vector<void*> leftScratch;
void* allocateLeftScratch(size_t bytes)
{
    leftScratch.push_back(malloc(bytes));
    return leftScratch.back();
}

}  // namespace

// Both kernels give the same map and second output, bit for bit, with plain
// stores, streaming stores and measured blocks, on images of more than one
// block of every kind of map pass: 32-bit levels (double), byte levels
// (single) and the image's own bytes (uint8).
TEST(LookUp, KernelsGiveTheSameBitsWhicheverWayTheMapIsStored)
{
    const int32_t rows = 1031, columns = 1029;  // 2 blocks and a part, odd sizes
    const size_t n = (size_t)rows * columns;
    std::vector<double> levels(n), intensities(n);
    std::vector<float> singles(n);
    std::vector<uint8_t> bytes(n);
    for (size_t k = 0; k < n; ++k) {
        bytes[k] = (uint8_t)((k * 2654435761u) >> 13);
        levels[k] = bytes[k] + 0.25 * (double)(k % 4);
        intensities[k] = levels[k] / 255.0;
        singles[k] = (float)(k % 2 == 0 ? levels[k] : intensities[k]);
    }
    // The double image on each plug-in's scale; the others on either.
    const struct {
        ImageClass imageClass;
        const void* veskData;
        const void* vesk2Data;
    } images[] = {{ImageClass::Double, levels.data(), intensities.data()},
                  {ImageClass::Single, singles.data(), singles.data()},
                  {ImageClass::Uint8, bytes.data(), bytes.data()}};
    const ScratchAllocator released = {allocateScratch, releaseScratch};
    const ScratchAllocator left = {allocateLeftScratch, nullptr};
    for (const auto& image : images) {
        for (bool signedMap : {false, true}) {
            SCOPED_TRACE(testing::Message() << imageClassName(image.imageClass)
                                            << (signedMap ? ", Vesk2" : ", Vesk"));
            std::vector<std::vector<double>> maps, seconds;
            for (MapStores stores : {MapStores::Plain, MapStores::Streaming, MapStores::Measured}) {
                maps.emplace_back(n, 0.0);
                seconds.emplace_back(kDistributionLength, 0.0);
                if (signedMap)
                    computeSignedContrastOfClass(image.imageClass, image.vesk2Data,
                                                 maps.back().data(), seconds.back().data(), rows,
                                                 columns, left, stores);
                else
                    computeAbsoluteContrastOfClass(image.imageClass, image.veskData,
                                                   maps.back().data(), seconds.back().data(), rows,
                                                   columns, released, stores);
            }
            for (size_t way = 1; way < maps.size(); ++way) {
                EXPECT_EQ(memcmp(maps[way].data(), maps[0].data(), n * sizeof(double)), 0) << way;
                EXPECT_EQ(memcmp(seconds[way].data(), seconds[0].data(),
                                 kDistributionLength * sizeof(double)),
                          0)
                    << way;
            }
        }
    }
    for (void* pointer : leftScratch)
        free(pointer);
    leftScratch.clear();
}
