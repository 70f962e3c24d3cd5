/*
 * Builds the image cases that the class tests run. These are fixed edge-value images of each
 * accepted class, seeded random images, the double image each plug-in's conversion should make of
 * any such image, the scratch sizes a call allocates, and the table of warning cases with their
 * expected identifiers. The class table VESK_IMAGE_CLASSES is expanded through X-macros to list
 * the accepted classes, their names, element sizes and level bytes, so a row added to the table
 * reaches each of these functions; whole-range classes are handed to the helpers of
 * whole_range_classes.h. Images are made by standin::numericMatrix and read back element by
 * element with memcpy. The fixed lists are built once into function-local statics, while
 * randomClassImages draws everything from one SplitMix64 stream, so the same seed and count give
 * the same images.
 */
#include "class_cases.h"

#include <float.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "image_classes.h"
#include "whole_range_classes.h"

namespace test_support {

// Adds a fixed odd increment to the state, which wraps modulo 2^64 as unsigned arithmetic does,
// then scrambles a copy with two xor-shift-and-multiply rounds and a final xor-shift; the output
// depends only on the state, so the whole sequence after a seed is fixed.
uint64_t SplitMix64::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Expands the class table into a static vector of host class IDs, in table order; it is built on
// the first call and the same vector is returned after that.
const std::vector<mxClassID>& acceptedClasses()
{
    static const std::vector<mxClassID> classes = {
#define VESK_HOST_CLASS(Enum, name, Element, levelBytes, hostClass, ...) hostClass,
        VESK_IMAGE_CLASSES(VESK_HOST_CLASS)
#undef VESK_HOST_CLASS
    };
    return classes;
}

// Looks the class up in the table first and returns its table name, then falls back to fixed names
// for the refused classes, and to "unknown" for anything else, so it never returns null and can go
// into any error text.
const char* classNameOf(mxClassID classId)
{
#define VESK_CLASS_NAME(Enum, name, Element, levelBytes, hostClass, ...) \
    if (classId == hostClass)                                            \
        return name;
    VESK_IMAGE_CLASSES(VESK_CLASS_NAME)
#undef VESK_CLASS_NAME
    switch (classId) {  // the classes the plug-ins refuse
    case mxINT8_CLASS: return "int8";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    case mxCHAR_CLASS: return "char";
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "unknown";
    }
}

// Each table row compares its host class and returns the sizeof of its element type; a class that
// is not in the table reaches the throw, with its name from classNameOf in the message.
size_t elementBytesOf(mxClassID classId)
{
#define VESK_ELEMENT_BYTES(Enum, name, Element, levelBytes, hostClass, ...) \
    if (classId == hostClass)                                               \
        return sizeof(Element);
    VESK_IMAGE_CLASSES(VESK_ELEMENT_BYTES)
#undef VESK_ELEMENT_BYTES
    throw std::logic_error(std::string("not a class the plug-ins take: ") + classNameOf(classId));
}

namespace {

// Reads element k from the image's byte buffer by copying sizeof(Element) bytes, so the buffer
// need not be aligned for Element; k must be below the element count, or the copy reads past the
// data.
template <typename Element>
Element elementAt(const standin::InputMatrix& image, size_t k)
{
    Element value;
    memcpy(&value, image.data.data() + k * sizeof(Element), sizeof value);
    return value;
}

// Multiplies all dimensions: any zero dimension gives 0 elements, and an empty dimension list
// gives 1.
size_t elementCountOf(const standin::InputMatrix& image)
{
    size_t count = 1;
    for (size_t d : image.dimensions)
        count *= d;
    return count;
}

}  // namespace

// Builds the expected double input element by element. Double and single pass unchanged, integer
// and logical classes follow the plug-in's rule, whole-range classes defer to wholeRangeConverted,
// and any other class throws.
std::vector<double> convertedForDoubleCall(Plugin plugin, const standin::InputMatrix& image)
{
    const bool vesk = plugin == Plugin::Vesk;
    const size_t n = elementCountOf(image);
    // Sized by the element count, so an empty image yields an empty vector without entering the
    // loop.
    std::vector<double> values(n);
    // A double image with no bytes is returned from its values member as it stands, skipping the
    // per-element conversion.
    if (image.classId == mxDOUBLE_CLASS && image.data.empty())
        return image.values;
    for (size_t k = 0; k < n; ++k) {
        double& value = values[k];
        switch (image.classId) {
        case mxDOUBLE_CLASS: value = elementAt<double>(image, k); break;
        case mxSINGLE_CLASS: value = (double)elementAt<float>(image, k); break;
        // Vesk takes uint8 as grey levels unchanged, Vesk2 as intensities: 51 stays 51 for Vesk
        // and becomes 0.2 for Vesk2.
        case mxUINT8_CLASS: {
            const double v = elementAt<uint8_t>(image, k);
            value = vesk ? v : v / 255.0;
            break;
        }
        // Example: uint16 385 gives 385 / 257 ≈ 1.498, so level 1 for Vesk, while 386 gives about
        // 1.502, so level 2. int16 -32768 shifts to 0 and 32767 to 65535, which Vesk maps to 255
        // and Vesk2 to 1.0.
        case mxUINT16_CLASS:
        case mxINT16_CLASS: {
            // The shift of int16 onto 0..65535, as im2uint16 and im2double make it.
            const double v = image.classId == mxUINT16_CLASS
                                 ? (double)elementAt<uint16_t>(image, k)
                                 : (double)elementAt<int16_t>(image, k) + 32768.0;
            // Rounded half away from zero; v / 257 is never a whole number and a half.
            value = vesk ? (double)std::lround(v / 257.0) : v / 65535.0;
            break;
        }
        // Any non-zero byte is true; Vesk gets 255 for it and Vesk2 gets 1.0, the uint8 and double
        // forms of true.
        case mxLOGICAL_CLASS:
            value = elementAt<uint8_t>(image, k) == 0 ? 0.0 : vesk ? 255.0 : 1.0;
            break;
        default:
            // A class that is neither handled above nor whole-range has no rule here and stops the
            // test with a logic_error.
            if (!isWholeRangeClass(image.classId))
                throw std::logic_error(std::string("no documented conversion for class ") +
                                       classNameOf(image.classId));
            value = wholeRangeConverted(plugin, image, k);
        }
    }
    return values;
}

namespace {

// Names the case as the class name, a space and the description, for example "uint16 every value",
// and lays the elements out in a rows x columns matrix.
template <typename Element>
ClassCase imageOf(std::string what, mxClassID classId, size_t rows, size_t columns,
                  const std::vector<Element>& elements)
{
    return {classNameOf(classId) + (" " + what),
            standin::numericMatrix(classId, rows, columns, elements)};
}

// A column of the values, with one more 0 when their number is even.
template <typename Element>
ClassCase oddColumn(std::string what, mxClassID classId, std::vector<Element> values)
{
    // Example: the 256 bytes 0..255 become 257 elements with the padding 0; a list of odd length
    // is left as it is.
    if (values.size() % 2 == 0)
        values.push_back(Element(0));
    return imageOf(std::move(what), classId, values.size(), 1, values);
}

// Same as oddColumn, but lays the values out as one row.
template <typename Element>
ClassCase oddRow(std::string what, mxClassID classId, std::vector<Element> values)
{
    if (values.size() % 2 == 0)
        values.push_back(Element(0));
    return imageOf(std::move(what), classId, 1, values.size(), values);
}

// uint16 values on both sides of every rounding step: Vesk's round(v / 257)
// steps between 257k + 128 and 257k + 129, Vesk2's v / 65535 * 255 at 257k.
std::vector<int32_t> uint16Steps()
{
    // For k = 0 the value -1 falls outside and is dropped, and for k = 255 (257k = 65535) only
    // 65534 and 65535 remain, so the list holds 4 + 254 * 5 + 2 = 1276 values in ascending order.
    std::vector<int32_t> values;
    for (int32_t k = 0; k < 256; ++k)
        for (int32_t v : {257 * k - 1, 257 * k, 257 * k + 1, 257 * k + 128, 257 * k + 129})
            if (v >= 0 && v <= 65535)
                values.push_back(v);
    return values;
}

// Returns 30 values for either float type. The FLT_ or DBL_ limits are picked by the type's size,
// and nextafter gives the representable neighbours, so each pair straddles its boundary by one
// unit in the last place.
template <typename Float>
std::vector<Float> floatEdgeValues()
{
    const Float inf = (Float)INFINITY;
    const Float largest = sizeof(Float) == 4 ? (Float)FLT_MAX : (Float)DBL_MAX;
    const Float smallestNormal = sizeof(Float) == 4 ? (Float)FLT_MIN : (Float)DBL_MIN;
    // The smallest positive subnormal of Float.
    const Float smallestSubnormal = std::nextafter((Float)0, (Float)1);
    const Float twoTo31 = (Float)2147483648.0;
    const Float unitBound = (Float)(2147483648.0 / 255.0);  // x * 255 reaches 2^31
    return {(Float)0,
            -(Float)0,
            (Float)1,
            std::nextafter((Float)1, (Float)0),
            std::nextafter((Float)1, (Float)2),
            (Float)0.5,
            (Float)255,
            std::nextafter((Float)256, (Float)0),
            (Float)256,
            (Float)NAN,
            -(Float)NAN,
            inf,
            -inf,
            smallestSubnormal,
            -smallestSubnormal,
            std::nextafter(smallestNormal, (Float)0),  // the largest subnormal
            smallestNormal,
            largest,
            -largest,
            twoTo31,
            std::nextafter(twoTo31, (Float)0),
            -twoTo31,
            unitBound,
            std::nextafter(unitBound, (Float)0),
            std::nextafter(unitBound, inf),
            (Float)-1,
            std::nextafter((Float)-1, (Float)0),
            (Float)-0.5,
            (Float)(256.0 / 255.0),
            (Float)1e10};
}

// Every level's intensity k / 255 as the class holds it, and its neighbours.
template <typename Float>
std::vector<Float> intensitySteps()
{
    // Holds 3 values per level, 768 in all; for k = 0 the lower neighbour is the negative smallest
    // subnormal, and for k = 255 the upper neighbour lies just above 1.
    std::vector<Float> values;
    for (int k = 0; k < 256; ++k) {
        // k / 255.0 is computed in double and then rounded to Float, so for single the stored
        // intensity is the float nearest to it.
        const Float intensity = (Float)(k / 255.0);
        values.push_back(std::nextafter(intensity, (Float)-1));
        values.push_back(intensity);
        values.push_back(std::nextafter(intensity, (Float)2));
    }
    return values;
}

// Every grey level 0..256 and its neighbours.
template <typename Float>
std::vector<Float> greyLevelSteps()
{
    // Holds 3 values for each of 0..256, 771 in all, which is already odd; 256 and its upper
    // neighbour lie past the grey levels.
    std::vector<Float> values;
    for (int k = 0; k <= 256; ++k) {
        values.push_back(std::nextafter((Float)k, (Float)-1));
        values.push_back((Float)k);
        values.push_back(std::nextafter((Float)k, (Float)300));
    }
    return values;
}

// Adds five cases: the empty shapes 0 x 0, 0 x 3 and 3 x 0 (3 x 3 is skipped because its product
// is not zero), then a 1 x 1 holding `one` and a 1 x 1 holding 0.
template <typename Element>
void addShapes(std::vector<ClassCase>& cases, mxClassID classId, Element one)
{
    for (size_t rows : {0, 3})
        for (size_t columns : {0, 3})
            if (rows * columns == 0)
                cases.push_back(imageOf("empty " + std::to_string(rows) + " x " +
                                            std::to_string(columns),
                                        classId, rows, columns, std::vector<Element>()));
    cases.push_back(imageOf("1 x 1", classId, 1, 1, std::vector<Element>{one}));
    cases.push_back(imageOf("1 x 1 of 0", classId, 1, 1, std::vector<Element>{Element(0)}));
}

// Appends cases in a fixed class order: uint8, uint16, int16, single, double, logical, then each
// whole-range class in table order. A case's position in the list therefore stays the same between
// runs.
std::vector<ClassCase> makeClassEdgeCases()
{
    std::vector<ClassCase> cases;

    std::vector<uint8_t> everyByte;
    for (int v = 0; v < 256; ++v)
        everyByte.push_back((uint8_t)v);
    // 256 bytes plus the padding 0, so 257 elements.
    cases.push_back(oddColumn("every value", mxUINT8_CLASS, everyByte));
    cases.push_back(oddRow("0 and 255", mxUINT8_CLASS, std::vector<uint8_t>{0, 255, 255}));
    addShapes<uint8_t>(cases, mxUINT8_CLASS, 255);

    std::vector<uint16_t> everyUint16, uint16StepValues;
    std::vector<int16_t> everyInt16, int16StepValues;
    // The int16 values are the uint16 values shifted down by 32768, so both classes sweep the same
    // 65536 levels in the same order, with 0 paired with -32768.
    for (int32_t v = 0; v <= 65535; ++v) {
        everyUint16.push_back((uint16_t)v);
        everyInt16.push_back((int16_t)(v - 32768));
    }
    // The same step values shifted into int16, so the int16 case probes the same rounding steps
    // once the conversion adds the 32768 back.
    for (int32_t v : uint16Steps()) {
        uint16StepValues.push_back((uint16_t)v);
        int16StepValues.push_back((int16_t)(v - 32768));
    }
    // 65536 values plus a padding 0, giving 65537 elements in one row.
    cases.push_back(oddRow("every value", mxUINT16_CLASS, everyUint16));
    cases.push_back(oddColumn("both sides of every rounding step", mxUINT16_CLASS, uint16StepValues));
    cases.push_back(oddRow("0 and 65535", mxUINT16_CLASS, std::vector<uint16_t>{0, 65535, 65535}));
    addShapes<uint16_t>(cases, mxUINT16_CLASS, 65535);
    cases.push_back(oddRow("every value", mxINT16_CLASS, everyInt16));
    cases.push_back(oddColumn("both sides of every rounding step", mxINT16_CLASS, int16StepValues));
    cases.push_back(
        oddRow("-32768, -1, 0 and 32767", mxINT16_CLASS, std::vector<int16_t>{-32768, -1, 0, 32767}));
    addShapes<int16_t>(cases, mxINT16_CLASS, 32767);
    // A 1 x 1 int16 holding the smallest value, which the conversion maps to level 0.
    cases.push_back(imageOf("1 x 1 of -32768", mxINT16_CLASS, 1, 1, std::vector<int16_t>{-32768}));

    // 30 edge values plus the padding 0; the intensity steps get 768 plus one, while the
    // grey-level steps stay at 771.
    cases.push_back(oddColumn("edge values", mxSINGLE_CLASS, floatEdgeValues<float>()));
    cases.push_back(oddColumn("intensity steps", mxSINGLE_CLASS, intensitySteps<float>()));
    cases.push_back(oddRow("grey-level steps", mxSINGLE_CLASS, greyLevelSteps<float>()));
    addShapes<float>(cases, mxSINGLE_CLASS, 0.5f);
    cases.push_back(oddColumn("edge values", mxDOUBLE_CLASS, floatEdgeValues<double>()));
    cases.push_back(oddColumn("intensity steps", mxDOUBLE_CLASS, intensitySteps<double>()));
    addShapes<double>(cases, mxDOUBLE_CLASS, 3.0);

    // Logical images are laid out as one byte per element.
    cases.push_back(imageOf("all false", mxLOGICAL_CLASS, 3, 3, std::vector<uint8_t>(9, 0)));
    cases.push_back(imageOf("all true", mxLOGICAL_CLASS, 3, 3, std::vector<uint8_t>(9, 1)));
    cases.push_back(imageOf("mixed", mxLOGICAL_CLASS, 3, 5,
                            std::vector<uint8_t>{1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
    // A host holds true as 1; any other non-zero byte counts as true all the same.
    cases.push_back(oddRow("any non-zero byte is true", mxLOGICAL_CLASS,
                           std::vector<uint8_t>{0, 1, 2, 128, 255, 0, 0}));
    // The 1 x 1 logical case holds the byte 1.
    addShapes<uint8_t>(cases, mxLOGICAL_CLASS, 1);
    // Whole-range classes add their own edge cases, in the order acceptedClasses lists them.
    for (mxClassID classId : acceptedClasses())
        if (isWholeRangeClass(classId))
            addWholeRangeEdgeCases(cases, classId);
    return cases;
}

// Picks one style for the whole image, from 0 to 3, then draws every element in that style, or, in
// style 3, from a palette of three values drawn in style 0.
template <typename Element>
std::vector<Element> randomElements(SplitMix64& random, size_t count,
                                    Element (*draw)(SplitMix64&, uint32_t style))
{
    const uint32_t style = random.below(4);
    std::vector<Element> values(count);
    // Style 3: a few values only, where ties for the smallest contrast are likely.
    Element palette[3] = {draw(random, 0), draw(random, 0), draw(random, 0)};
    for (Element& value : values)
        value = style == 3 ? palette[random.below(3)] : draw(random, style);
    return values;
}

// Uniform over 0..255 whatever the style.
uint8_t drawByte(SplitMix64& random, uint32_t)
{
    return (uint8_t)random.below(256);
}

// Style 1 picks j in 0..255 and returns 257j + 126..130, around the step between 257j + 128 and
// 257j + 129; for j = 255 the sum passes 65535 and min clamps it to 65535. Style 2 gives 0..4095,
// and any other style the full range.
uint16_t drawUint16(SplitMix64& random, uint32_t style)
{
    // Style 1: near the rounding steps; 2: a dark image.
    if (style == 1)
        return (uint16_t)std::min(65535u, 257 * random.below(256) + 126 + random.below(5));
    return (uint16_t)random.below(style == 2 ? 4096 : 65536);
}

// Shifts a uint16 draw down by 32768, so int16 images get the same styles and steps as uint16 once
// the conversion adds the 32768 back.
int16_t drawInt16(SplitMix64& random, uint32_t style)
{
    return (int16_t)(drawUint16(random, style) - 32768);
}

// One draw in 32 returns an edge value; the edge list is built once for each Float type.
template <typename Float>
Float drawFloat(SplitMix64& random, uint32_t style)
{
    static const std::vector<Float> edgeValues = floatEdgeValues<Float>();
    if (random.below(32) == 0)
        return edgeValues[random.below((uint32_t)edgeValues.size())];
    // Style 3 never reaches here, because randomElements draws its palette in style 0, so the
    // default case serves style 2.
    switch (style) {
    case 0: return (Float)random.unit();                 // intensities
    case 1: return (Float)(random.unit() * 256.0);       // grey levels
    default: return (Float)(random.below(256) / 255.0);  // intensities on levels
    }
}

// True with probability 1 / (style + 2): a half in style 0, a third in style 1 and a quarter in
// style 2.
uint8_t drawLogical(SplitMix64& random, uint32_t style)
{
    return random.below(style + 2) == 0 ? 1 : 0;
}

}  // namespace

// Built on the first call and shared after that; building it allocates the every-value images of
// uint16 and int16.
const std::vector<ClassCase>& classEdgeCases()
{
    static const std::vector<ClassCase> cases = makeClassEdgeCases();
    return cases;
}

// Classes rotate by index rather than by the generator: image i takes acceptedClasses()[i mod
// size]. Each image's shape and elements continue the one stream, so the same seed and count give
// the same list.
std::vector<ClassCase> randomClassImages(uint64_t seed, int count)
{
    SplitMix64 random(seed);
    std::vector<ClassCase> cases;
    for (int i = 0; i < count; ++i) {
        const mxClassID classId = acceptedClasses()[(size_t)i % acceptedClasses().size()];
        // Each side is 0..40, so an image may be empty, a row, a column, or up to 1600 elements.
        const size_t rows = random.below(41), columns = random.below(41);
        const size_t n = rows * columns;
        const std::string what = "random image " + std::to_string(i) + ", " +
                                 std::to_string(rows) + " x " + std::to_string(columns);
        switch (classId) {
        case mxDOUBLE_CLASS:
            cases.push_back(imageOf(what, classId, rows, columns,
                                    randomElements<double>(random, n, drawFloat<double>)));
            break;
        case mxSINGLE_CLASS:
            cases.push_back(imageOf(what, classId, rows, columns,
                                    randomElements<float>(random, n, drawFloat<float>)));
            break;
        case mxUINT8_CLASS:
            cases.push_back(
                imageOf(what, classId, rows, columns, randomElements<uint8_t>(random, n, drawByte)));
            break;
        case mxUINT16_CLASS:
            cases.push_back(imageOf(what, classId, rows, columns,
                                    randomElements<uint16_t>(random, n, drawUint16)));
            break;
        case mxINT16_CLASS:
            cases.push_back(imageOf(what, classId, rows, columns,
                                    randomElements<int16_t>(random, n, drawInt16)));
            break;
        case mxLOGICAL_CLASS:
            cases.push_back(imageOf(what, classId, rows, columns,
                                    randomElements<uint8_t>(random, n, drawLogical)));
            break;
        default:
            if (!isWholeRangeClass(classId))
                throw std::logic_error(std::string("no random elements for class ") +
                                       classNameOf(classId));
            // Whole-range classes draw their image from the same generator, continuing the stream.
            cases.push_back(randomWholeRangeImage(random, what, classId, rows, columns));
        }
    }
    return cases;
}

// Returns the sizes in allocation order; a class whose table row has levelBytes 0 gets only the
// first two entries.
std::vector<size_t> scratchBytesOf(mxClassID classId, size_t elementCount)
{
    // The table (256 doubles) and the histogram (256 32-bit counts), then the
    // class's level array where it has one.
    std::vector<size_t> bytes = {2048, 1024};
#define VESK_SCRATCH_BYTES(Enum, name, Element, levelBytes, hostClass, ...) \
    if (classId == hostClass && levelBytes != 0)                           \
        bytes.push_back((size_t)levelBytes * elementCount);
    VESK_IMAGE_CLASSES(VESK_SCRATCH_BYTES)
#undef VESK_SCRATCH_BYTES
    return bytes;
}

namespace {

// Lays the values out as a 1 x n row, so an empty list gives a 1 x 0 image.
template <typename Element>
standin::InputMatrix rowOf(mxClassID classId, std::vector<Element> values)
{
    return standin::numericMatrix(classId, 1, values.size(), values);
}

// Each row gives a description, the plug-in, a one-row image, the warning reasons in the order the
// call must report them, and advice text that the first warning's message must contain.
std::vector<WarningCase> makeWarningCases()
{
    const mxClassID D = mxDOUBLE_CLASS, S = mxSINGLE_CLASS;
    const double nan = NAN, inf = INFINITY;
    const Plugin V = Plugin::Vesk, V2 = Plugin::Vesk2;
    return {
        // Vesk: intensities where grey levels belong.
        {"intensities 0..1", V, rowOf<double>(D, {0, 0.25, 0.5, 1}), {"intensityScale"}, "Vesk2(img)"},
        {"single intensities 0..1", V, rowOf<float>(S, {0, 0.25f, 0.5f, 1}), {"intensityScale"}, ""},
        {"intensities all strictly between 0 and 1", V, rowOf<double>(D, {0.2, 0.7}),
         {"intensityScale"}, ""},
        {"one intensity", V, rowOf<double>(D, {0.5}), {"intensityScale"}, ""},
        {"a binary 0/1 image", V, rowOf<double>(D, {0, 1, 1, 0}), {}, ""},
        {"a single binary 0/1 image", V, rowOf<float>(S, {1, 0}), {}, ""},
        {"only zeros", V, rowOf<double>(D, {0, 0, -0.0}), {}, ""},
        {"a value above 1 among intensities", V, rowOf<double>(D, {0, 0.5, 1.5}), {}, ""},
        {"a negative value among intensities", V, rowOf<double>(D, {-0.5, 0.5}), {}, ""},
        {"NaN among intensities", V, rowOf<double>(D, {0.5, nan}), {"nanElements"},
         "counted 1 NaN element of"},
        // Vesk: values the rule clamps, with advice for their range.
        {"12-bit data", V, rowOf<double>(D, {0, 100, 4095}), {"outOfRange"},
         "(its values range from 0 to 4095)"},
        {"12-bit advice", V, rowOf<double>(D, {0, 4095}), {"outOfRange"},
         "For 12-bit data (0..4095) pass Vesk(uint16(16 * img)); for data of another range, "
         "rescale it: Vesk(255 * img / 4095)."},
        {"16-bit data", V, rowOf<double>(D, {65535, 7}), {"outOfRange"}, "Vesk(uint16(img))"},
        {"positive data beyond 16 bits", V, rowOf<double>(D, {70000, 100}), {"outOfRange"},
         "Rescale it first: Vesk(255 * (img - 100) / 69900)."},
        {"single 16-bit data", V, rowOf<float>(S, {65535, 7}), {"outOfRange"},
         "this single image"},
        {"negative values", V, rowOf<double>(D, {-1, -2.5, 10}), {"outOfRange"},
         "Rescale it first: Vesk(255 * (img + 2.5) / 12.5)."},
        {"infinity", V, rowOf<double>(D, {3, -inf}), {"outOfRange"}, "Replace the infinite values"},
        {"NaN and a value above 255", V, rowOf<double>(D, {nan, 256, nan}), {"nanElements", "outOfRange"},
         "counted 2 NaN elements"},
        {"single NaN", V, rowOf<float>(S, {NAN, 3}), {"nanElements"}, ""},
        {"just inside the levels", V, rowOf<double>(D, {-0.999, 255.999, 0, 17}), {}, ""},
        {"grey levels", V, rowOf<double>(D, {0, 0.5, 17, 255}), {}, ""},
        {"uint8 0 and 1", V, rowOf<uint8_t>(mxUINT8_CLASS, {0, 1}), {}, ""},
        {"logical", V, rowOf<uint8_t>(mxLOGICAL_CLASS, {0, 1}), {}, ""},
        {"empty", V, rowOf<double>(D, {}), {}, ""},
        // Vesk2: grey levels where intensities belong.
        {"grey levels 0..255", V2, rowOf<double>(D, {0, 17, 128, 255}), {"greyLevelScale"},
         "Vesk2(img / 255)"},
        {"12-bit grey levels", V2, rowOf<double>(D, {0, 17, 4095}), {"greyLevelScale"},
         "For 12-bit data (0..4095) pass Vesk2(img / 4095)"},
        {"16-bit grey levels", V2, rowOf<double>(D, {0, 65535, 300}), {"greyLevelScale"},
         "For 16-bit data (0..65535) pass Vesk2(img / 65535)"},
        {"grey levels beyond 16 bits", V2, rowOf<double>(D, {0, 70000}), {"greyLevelScale"},
         "Rescale it first: Vesk2(img / 70000)."},
        {"single grey levels 0..255", V2, rowOf<float>(S, {0, 17, 128, 255}), {"greyLevelScale"}, ""},
        {"whole numbers 0..2", V2, rowOf<double>(D, {0, 1, 2}), {"greyLevelScale"}, ""},
        {"one grey level", V2, rowOf<double>(D, {3}), {"greyLevelScale"}, ""},
        {"negative whole numbers beside grey levels", V2, rowOf<double>(D, {-4, 0, 9}),
         {"greyLevelScale"}, ""},
        {"a binary 0/1 image", V2, rowOf<double>(D, {0, 1, 1, 0}), {}, ""},
        {"only ones", V2, rowOf<double>(D, {1, 1}), {}, ""},
        {"a fraction among grey levels", V2, rowOf<double>(D, {0, 128, 254.5}), {"outOfRange"},
         "For 8-bit data (0..255) pass Vesk2(img / 255)"},
        {"infinity among grey levels", V2, rowOf<double>(D, {0, 128, inf}), {"outOfRange"}, ""},
        {"NaN among grey levels", V2, rowOf<double>(D, {nan, 128, 255}), {"nanElements", "outOfRange"},
         "Vesk2(img, 'omitnan')"},
        {"whole numbers that all fall into level 0", V2, rowOf<double>(D, {0, 1e10}), {"outOfRange"},
         "(its values range from 0 to 10000000000)"},
        {"intensities just inside", V2, rowOf<double>(D, {1.0039, -0.0039, 0.5}), {}, ""},
        {"negative intensities", V2, rowOf<double>(D, {-0.5, 0.5}), {"outOfRange"},
         "1 value of this double image lies outside them"},
        {"intensities", V2, rowOf<double>(D, {0, 0.5, 1}), {}, ""},
        {"uint8 grey levels", V2, rowOf<uint8_t>(mxUINT8_CLASS, {0, 128, 255}), {}, ""},
        {"uint16 image", V2, rowOf<uint16_t>(mxUINT16_CLASS, {0, 2, 65535}), {}, ""},
        {"empty", V2, rowOf<double>(D, {}), {}, ""},
    };
}

}  // namespace

// Prefixes each expected reason with the plug-in's name and a colon, in the table's order, so the
// result can be compared whole with warningIdentifiers of the call.
std::vector<std::string> expectedWarnings(const WarningCase& c)
{
    std::vector<std::string> identifiers;
    for (const char* reason : c.reasons)
        identifiers.push_back(std::string(nameOf(c.plugin)) + ":" + reason);
    return identifiers;
}

// Built once, on the first call.
const std::vector<WarningCase>& warningCases()
{
    static const std::vector<WarningCase> cases = makeWarningCases();
    return cases;
}

// Collects the identifiers in the order the call reported them, so a comparison with
// expectedWarnings also checks their order and count.
std::vector<std::string> warningIdentifiers(const standin::CallReport& report)
{
    std::vector<std::string> identifiers;
    for (const standin::HostWarning& warning : report.warnings)
        identifiers.push_back(warning.identifier);
    return identifiers;
}

// googletest calls PrintTo to show a parameter in failure output; only the description is printed,
// never the image.
void PrintTo(const ClassCase& c, std::ostream* out)
{
    *out << c.what;
}

// Prints the plug-in name before the description, because the two plug-ins share descriptions such
// as "empty".
void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << nameOf(c.plugin) << " " << c.what;
}

}  // namespace test_support
