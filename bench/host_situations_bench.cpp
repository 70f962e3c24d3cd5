// Vesk's kernel as each host really calls it, with the map written by plain
// stores, by streaming stores (the rule before the map pass measured: streaming
// from 2^19 elements) and as the plug-ins now write it (measured block by
// block, core/map_stores.h), beside the I/O floor and, for uint8 images, OpenCV's
// single-threaded calcHist + LUT writing the same map into the same memory.
//
// The host situations, each warm (the same output and scratch memory as the
// call before) and cold (fresh pages for both):
//   zeroed   the host creates the output and zeroes it just before the call,
//            as MATLAB's mxCreateNumericMatrix and Octave's MEX layer do
//   native   the output is not cleared, as Octave's native functions leave it
//            (warm: the block of the call before; cold: fresh pages, 2 MiB
//            ones from 32 MiB on, as the native gateway asks for them)
//
// Each call is timed whole (from creating the output to the kernel's return)
// and without the host's part (creating and clearing the output): the
// plug-in's own time. All variants of a size run interleaved, round after
// round, so that load from elsewhere hits all alike; the figures are medians.
// Writes a Markdown table to stdout and, with a path, the raw medians as CSV;
// then how many blocks of a map the measured stores' probes sent streaming in
// each situation.
//
// Usage: vesk_hosts_bench [csv-path] [side...]   (sides default 512 2048 4096 8192)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "absolute_contrast.h"
#include "stream_bound.h"
#include "test_images.h"

#if VESK_BENCH_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace vesk;
using test_support::test_images::Kind;

namespace {

typedef std::chrono::steady_clock Clock;

double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void* mapFreshPages(size_t bytes, bool hugePages)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        fprintf(stderr, "vesk_hosts_bench: cannot map %zu bytes\n", bytes);
        abort();
    }
#ifdef MADV_HUGEPAGE
    if (hugePages && bytes >= ((size_t)32 << 20))
        madvise(pages, bytes, MADV_HUGEPAGE);
#else
    (void)hugePages;
#endif
    return pages;
}

// --- the host ---------------------------------------------------------------------

enum class Situation { ZeroedWarm, ZeroedCold, NativeWarm, NativeCold };
const Situation kSituations[] = {Situation::ZeroedWarm, Situation::ZeroedCold,
                                 Situation::NativeWarm, Situation::NativeCold};

const char* nameOf(Situation situation)
{
    switch (situation) {
    case Situation::ZeroedWarm: return "zeroed, warm";
    case Situation::ZeroedCold: return "zeroed, cold";
    case Situation::NativeWarm: return "not cleared, reused";
    case Situation::NativeCold: return "not cleared, fresh";
    }
    return "";
}

bool isCold(Situation s) { return s == Situation::ZeroedCold || s == Situation::NativeCold; }
bool isZeroed(Situation s) { return s == Situation::ZeroedWarm || s == Situation::ZeroedCold; }

// The scratch of one call: warm, allocation i gets the block allocation i got
// the call before; cold, fresh pages, released when the call ends.
struct Host {
    Situation situation = Situation::ZeroedWarm;
    std::vector<std::pair<void*, size_t>> warmBlocks;
    std::vector<std::pair<void*, size_t>> freshBlocks;
    size_t nextSlot = 0;
    double* warmMap = nullptr;
    size_t mapBytes = 0;

    void* allocate(size_t bytes)
    {
        if (isCold(situation)) {
            void* pages = mapFreshPages(bytes, situation == Situation::NativeCold);
            freshBlocks.push_back({pages, bytes});
            return pages;
        }
        const size_t slot = nextSlot++;
        if (slot == warmBlocks.size())
            warmBlocks.push_back({nullptr, 0});
        auto& block = warmBlocks[slot];
        if (block.first == nullptr || block.second != bytes) {
            if (block.first != nullptr)
                munmap(block.first, block.second);
            block = {mapFreshPages(bytes, false), bytes};
        }
        return block.first;
    }

    // The output map, created as the host does.
    double* createMap()
    {
        nextSlot = 0;
        double* map;
        if (isCold(situation)) {
            map = static_cast<double*>(mapFreshPages(mapBytes, situation == Situation::NativeCold));
        } else {
            if (warmMap == nullptr)
                warmMap = static_cast<double*>(mapFreshPages(mapBytes, false));
            map = warmMap;
        }
        if (isZeroed(situation))
            memset(map, 0, mapBytes);
        return map;
    }

    // After the call: what a cold call took goes back to the system.
    void endCall(double* map)
    {
        for (auto& block : freshBlocks)
            munmap(block.first, block.second);
        freshBlocks.clear();
        if (map != warmMap)
            munmap(map, mapBytes);
    }

    void reset(size_t bytes)
    {
        for (auto& block : warmBlocks)
            munmap(block.first, block.second);
        warmBlocks.clear();
        if (warmMap != nullptr)
            munmap(warmMap, mapBytes);
        warmMap = nullptr;
        mapBytes = bytes;
    }
};

Host host;

void* hostAllocate(size_t bytes) { return host.allocate(bytes); }
void hostRelease(void*) {}  // released at the end of the call, as a host reclaims it
const ScratchAllocator kHostScratch = {hostAllocate, hostRelease};

// --- what is called ------------------------------------------------------------------

struct Image {
    ImageClass imageClass;
    int side;
    std::vector<double> doubles;
    std::vector<uint8_t> bytes;
    const void* data() const
    {
        return imageClass == ImageClass::Uint8 ? static_cast<const void*>(bytes.data())
                                               : static_cast<const void*>(doubles.data());
    }
};

// One way of producing the map: a name and the call on a host-made map.
struct Variant {
    std::string name;
    std::function<void(const Image&, double*)> call;
};

uint64_t sink = 0;

std::vector<Variant> variantsFor(ImageClass imageClass)
{
    auto kernel = [](MapStores stores) {
        return [stores](const Image& image, double* map) {
            double distribution[kDistributionLength] = {0};
            computeAbsoluteContrastOfClass(image.imageClass, image.data(), map, distribution,
                                           image.side, image.side, kHostScratch, stores);
            sink += (uint64_t)distribution[0];
        };
    };
    std::vector<Variant> variants = {
        {"measured", kernel(MapStores::Measured)},
        {"plain stores", kernel(MapStores::Plain)},
        {"streaming stores", [](const Image& image, double* map) {
             // The rule before the map pass measured: streaming from 2^19 elements.
             const MapStores stores = (int64_t)image.side * image.side >= (1 << 19)
                                          ? MapStores::Streaming
                                          : MapStores::Plain;
             double distribution[kDistributionLength] = {0};
             computeAbsoluteContrastOfClass(image.imageClass, image.data(), map, distribution,
                                            image.side, image.side, kHostScratch, stores);
             sink += (uint64_t)distribution[0];
         }},
    };
    if (imageClass == ImageClass::Uint8) {
        variants.push_back({"I/O floor", [](const Image& image, double* map) {
                                void* table = host.allocate(2048);
                                void* histogram = host.allocate(1024);
                                sink += streamBytesTwice(image.bytes.data(), map,
                                                         image.side * image.side);
                                (void)table;
                                (void)histogram;
                            }});
#if VESK_BENCH_WITH_OPENCV
        variants.push_back({"OpenCV", [](const Image& image, double* map) {
                                // calcHist, the 256-entry table, LUT into the host's map.
                                cv::Mat source(image.side, image.side, CV_8U,
                                               const_cast<uint8_t*>(image.bytes.data()));
                                cv::Mat counts;
                                const int channels[] = {0};
                                const int histogramSize[] = {256};
                                const float range[] = {0, 256};
                                const float* ranges[] = {range};
                                cv::calcHist(&source, 1, channels, cv::Mat(), counts, 1,
                                             histogramSize, ranges);
                                LevelHistogram histogram;
                                ContrastTable table;
                                for (int level = 0; level < kGreyLevels; ++level) {
                                    histogram.count[level] = (int32_t)counts.at<float>(level);
                                    table.contrast[level] = 0.0;
                                }
                                const double normaliser =
                                    contrastNormaliser(computeContrastTable(&histogram, &table));
                                double normalised[kGreyLevels];
                                for (int level = 0; level < kGreyLevels; ++level)
                                    normalised[level] = table.contrast[level] / normaliser;
                                double distribution[kDistributionLength] = {0};
                                WholeCounts whole;
                                for (int level = 0; level < kGreyLevels; ++level)
                                    whole.count[level] = histogram.count[level];
                                computeContrastDistribution(&whole, &histogram, &table, normaliser,
                                                            distribution);
                                cv::Mat lut(1, kGreyLevels, CV_64F, normalised);
                                cv::Mat output(image.side, image.side, CV_64F, map);
                                cv::LUT(source, lut, output);
                                if (output.data != reinterpret_cast<uchar*>(map))
                                    abort();  // LUT must write the host's map, not its own
                                sink += (uint64_t)distribution[0];
                            }});
#endif
    } else {
        variants.push_back({"I/O floor", [](const Image& image, double* map) {
                                void* table = host.allocate(2048);
                                void* histogram = host.allocate(1024);
                                const size_t n = (size_t)image.side * image.side;
                                int32_t* levels = static_cast<int32_t*>(host.allocate(4 * n));
                                streamSameBytes(image.doubles.data(), levels, map, (int32_t)n);
                                (void)table;
                                (void)histogram;
                            }});
    }
    return variants;
}

struct Times {
    std::vector<double> whole, own, hostPart;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double loadAverage()
{
    double load = -1;
    FILE* file = fopen("/proc/loadavg", "r");
    if (file != nullptr) {
        if (fscanf(file, "%lf", &load) != 1)
            load = -1;
        fclose(file);
    }
    return load;
}

int roundsFor(int side)
{
    return side <= 512 ? 41 : side <= 2048 ? 15 : side <= 4096 ? 7 : 3;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* csvPath = argc > 1 ? argv[1] : nullptr;
    std::vector<int> sides;
    for (int i = 2; i < argc; ++i)
        sides.push_back(atoi(argv[i]));
    if (sides.empty())
        sides = {512, 2048, 4096, 8192};
#if VESK_BENCH_WITH_OPENCV
    cv::setNumThreads(1);
#endif

    printf("Load average before: %.2f\n\n", loadAverage());
    printf("| image | class | host | host's part (ms) | measured: whole / own (ms) "
           "| plain: whole / own | streaming: whole / own | I/O floor: whole / own "
           "| OpenCV: whole / own | measured / faster fixed way | load |\n");
    printf("|---|---|---|---:|---|---|---|---|---|---:|---:|\n");

    FILE* csv = csvPath != nullptr ? fopen(csvPath, "w") : nullptr;
    if (csv != nullptr)
        fprintf(csv, "side,class,host,variant,rounds,host_ms,whole_ms,own_ms,load\n");

    for (int side : sides) {
        for (ImageClass imageClass : {ImageClass::Uint8, ImageClass::Double}) {
            Image image{imageClass, side, {}, {}};
            const std::vector<double> levels = test_support::test_images::greyLevels(
                Kind::Photo, (size_t)side, (size_t)side, VESK_DATA_DIR "/camera.pgm");
            if (imageClass == ImageClass::Uint8) {
                image.bytes.resize(levels.size());
                for (size_t k = 0; k < levels.size(); ++k)
                    image.bytes[k] = (uint8_t)levels[k];
            } else {
                image.doubles = levels;
            }
            const size_t mapBytes = levels.size() * sizeof(double);
            const std::vector<Variant> variants = variantsFor(imageClass);

            // Every variant but the floor writes the same map, bit for bit.
            {
                host.reset(mapBytes);
                host.situation = Situation::ZeroedWarm;
                std::vector<double> first(levels.size()), other(levels.size());
                host.nextSlot = 0;
                variants[0].call(image, first.data());
                for (size_t v = 1; v < variants.size(); ++v) {
                    if (variants[v].name == "I/O floor")
                        continue;
                    host.nextSlot = 0;
                    variants[v].call(image, other.data());
                    if (memcmp(first.data(), other.data(), mapBytes) != 0) {
                        fprintf(stderr, "vesk_hosts_bench: %s gives another map at %d²\n",
                                variants[v].name.c_str(), side);
                        return 1;
                    }
                }
            }

            // times[situation][variant]
            std::vector<std::vector<Times>> times(4, std::vector<Times>(variants.size()));
            host.reset(mapBytes);
            const int rounds = roundsFor(side);
            const double loadBefore = loadAverage();
            for (int round = -1; round < rounds; ++round) {  // round -1 warms up, untimed
                for (size_t s = 0; s < 4; ++s) {
                    host.situation = kSituations[s];
                    for (size_t i = 0; i < variants.size(); ++i) {
                        const size_t v = (i + (size_t)(round + 1)) % variants.size();
                        const auto start = Clock::now();
                        double* map = host.createMap();
                        const auto created = Clock::now();
                        variants[v].call(image, map);
                        const auto end = Clock::now();
                        sink += (uint64_t)map[levels.size() / 2];
                        host.endCall(map);
                        if (round >= 0) {
                            times[s][v].whole.push_back(secondsBetween(start, end));
                            times[s][v].own.push_back(secondsBetween(created, end));
                            times[s][v].hostPart.push_back(secondsBetween(start, created));
                        }
                    }
                }
            }
            const double loadAfter = loadAverage();
            host.reset(0);

            const char* className = imageClass == ImageClass::Uint8 ? "uint8" : "double";
            for (size_t s = 0; s < 4; ++s) {
                std::vector<double> hostParts;
                for (const Times& t : times[s])
                    hostParts.insert(hostParts.end(), t.hostPart.begin(), t.hostPart.end());
                printf("| %d² | %s | %s | %.2f |", side, className, nameOf(kSituations[s]),
                       1e3 * median(hostParts));
                for (size_t v = 0; v < variants.size(); ++v) {
                    printf(" %.2f / %.2f |", 1e3 * median(times[s][v].whole),
                           1e3 * median(times[s][v].own));
                    if (csv != nullptr)
                        fprintf(csv, "%d,%s,%s,%s,%d,%.4f,%.4f,%.4f,%.2f\n", side, className,
                                nameOf(kSituations[s]), variants[v].name.c_str(), rounds,
                                1e3 * median(times[s][v].hostPart), 1e3 * median(times[s][v].whole),
                                1e3 * median(times[s][v].own), loadAfter);
                }
                if (variants.size() < 5)
                    printf(" |");
                // The measured stores against the faster of the two fixed ways.
                const double fasterFixed =
                    std::min(median(times[s][1].whole), median(times[s][2].whole));
                printf(" %.2f | %.2f-%.2f |\n", median(times[s][0].whole) / fasterFixed,
                       loadBefore, loadAfter);
                fflush(stdout);
            }
        }
    }
    if (csv != nullptr)
        fclose(csv);
    printf("\nLoad average after: %.2f\n", loadAverage());

    // What the probes of the measured stores decide, alone: the map of a
    // uint8 image (no counting pass before it) written block by block as
    // lookUpIndices does, five maps per situation.
    printf("\nBlocks of the map written streaming by the measured stores (of all blocks, 5 maps "
           "each; uint8 map pass alone):\n\n| map |");
    for (Situation situation : kSituations)
        printf(" %s |", nameOf(situation));
    printf("\n|---|---:|---:|---:|---:|\n");
    for (int side : sides) {
        const int32_t n = side * side;
        if (n < kMapBlockElements)
            continue;
        const std::vector<double> levels = test_support::test_images::greyLevels(
            Kind::Photo, (size_t)side, (size_t)side, VESK_DATA_DIR "/camera.pgm");
        std::vector<uint8_t> bytes(levels.size());
        for (size_t k = 0; k < levels.size(); ++k)
            bytes[k] = (uint8_t)levels[k];
        double perByte[kGreyLevels];
        for (int value = 0; value < kGreyLevels; ++value)
            perByte[value] = value / 255.0;
        host.reset((size_t)n * sizeof(double));
        printf("| %d² |", side);
        for (Situation situation : kSituations) {
            host.situation = situation;
            int streamed = 0, blocks = 0;
            for (int map = 0; map < 5; ++map) {
                double* output = host.createMap();  // page-aligned: blocks start on a page
                int32_t k = 0;
                for (; k + kMapBlockElements <= n; k += kMapBlockElements, ++blocks) {
                    const bool streaming = probeMapBlock(bytes.data(), perByte, output, k);
                    streamed += streaming;
                    lookUpIndices(bytes.data() + k + kMapProbedElements,
                                  kMapBlockElements - kMapProbedElements, perByte,
                                  output + k + kMapProbedElements,
                                  streaming ? MapStores::Streaming : MapStores::Plain);
                }
                lookUpIndices(bytes.data() + k, n - k, perByte, output + k, MapStores::Plain);
                host.endCall(output);
            }
            printf(" %d / %d |", streamed, blocks);
            fflush(stdout);
        }
        printf("\n");
        host.reset(0);
    }
    printf("\nLoad average at the end: %.2f\n", loadAverage());
    return sink == 42 ? 1 : 0;
}
