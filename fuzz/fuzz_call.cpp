#include "fuzz_call.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "class_cases.h"
#include "reference.h"

using namespace test_support;

namespace {

// Reads bytes front to back; past the end every byte is 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
    uint64_t next64()
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | next();
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

double fromBits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Values at the edges of both mappings.
const double kSpecialValues[32] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    255.0,
    256.0,
    nextafter(256.0, 0.0),
    -nextafter(1.0, 0.0),  // truncates to 0
    fromBits(0x7ff8000000000000ULL),  // quiet NaN
    fromBits(0x7ff8000000000001ULL),  // NaN with a payload
    fromBits(0x7ff0000000000001ULL),  // signalling NaN
    fromBits(0xfff8000000000000ULL),  // NaN with the sign bit
    INFINITY,
    -INFINITY,
    fromBits(1),                       // smallest subnormal
    -fromBits(0x000fffffffffffffULL),  // largest negative subnormal
    DBL_MIN,
    DBL_MAX,
    -DBL_MAX,
    2147483648.0,  // 2^31
    2147483647.0,
    2147483647.5,
    -2147483648.0,
    -2147483649.0,
    2147483648.0 / 255.0,
    nextafter(2147483648.0 / 255.0, 0.0),
    nextafter(2147483648.0 / 255.0, INFINITY),
    256.0 / 255.0,
    1.0 / 255.0,
    nextafter(1.0, 0.0),
    1e10,
    1e300,
};

double decodeValue(ByteReader& reader)
{
    const uint8_t tag = reader.next();
    switch (tag >> 5) {
    case 0:
        return kSpecialValues[tag & 31];
    case 1:
    case 2:
        return (double)reader.next();  // a grey level
    case 3:
        return reader.next() / 255.0;  // an intensity on a level
    case 4: {
        // One step either side of a level or an intensity level.
        const double base = (tag & 2) ? reader.next() / 255.0 : (double)reader.next();
        return nextafter(base, (tag & 1) ? INFINITY : -INFINITY);
    }
    case 5:
        return reader.next() + (tag & 31) / 32.0;  // fractional grey level
    case 6:
        return (reader.next() - 128.0) * ((tag & 31) + 1);  // around and beyond 0..255
    default:
        return fromBits(reader.next64());  // any bit pattern
    }
}

// Edge values of single images: around 0, 1 and 256, the subnormals, the
// largest values, and the bound above which x * 255 truncates out of range.
const float kSingleEdgeValues[32] = {
    0.0f,
    -0.0f,
    1.0f,
    nextafterf(1.0f, 0.0f),
    nextafterf(1.0f, 2.0f),
    255.0f,
    256.0f,
    nextafterf(256.0f, 0.0f),
    nextafterf(255.0f, 256.0f),
    -1.0f,
    nextafterf(-1.0f, 0.0f),
    0.5f,
    (float)NAN,
    -(float)NAN,
    INFINITY,
    -INFINITY,
    nextafterf(0.0f, 1.0f),   // smallest subnormal
    -nextafterf(0.0f, 1.0f),
    nextafterf(FLT_MIN, 0.0f),  // largest subnormal
    FLT_MIN,
    FLT_MAX,
    -FLT_MAX,
    2147483648.0f,  // 2^31
    nextafterf(2147483648.0f, 0.0f),
    (float)(2147483648.0 / 255.0),
    nextafterf((float)(2147483648.0 / 255.0), 0.0f),
    nextafterf((float)(2147483648.0 / 255.0), INFINITY),
    (float)(1.0 / 255.0),
    (float)(254.0 / 255.0),
    (float)(256.0 / 255.0),
    1e10f,
    -0.5f,
};

float decodeSingle(ByteReader& reader)
{
    const uint8_t tag = reader.next();
    switch (tag >> 5) {
    case 0:
        return kSingleEdgeValues[tag & 31];
    case 1: {
        // An intensity on a level, or one step either side of it.
        const float intensity = (float)(reader.next() / 255.0);
        return (tag & 3) == 0 ? intensity : nextafterf(intensity, (tag & 1) ? 2.0f : -1.0f);
    }
    case 2: {
        const float level = (float)reader.next();
        return (tag & 3) == 0 ? level : nextafterf(level, (tag & 1) ? 300.0f : -1.0f);
    }
    case 7: {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | reader.next();
        float value;
        memcpy(&value, &bits, sizeof value);
        return value;  // any bit pattern
    }
    default:
        return (float)decodeValue(reader);
    }
}

// uint16 values, mostly at the rounding steps: 257k + 128 | 129 (Vesk) and
// 257k - 1 | 0 | 1 (Vesk2).
uint16_t decodeUint16(ByteReader& reader)
{
    static const int kStepOffsets[8] = {-1, 0, 1, 127, 128, 129, 130, 256};
    const uint8_t tag = reader.next();
    if (tag < 0x80) {
        const int value = 257 * reader.next() + kStepOffsets[tag & 7];
        return (uint16_t)(value < 0 ? 0 : value > 65535 ? 65535 : value);
    }
    return (uint16_t)(reader.next() << 8 | reader.next());
}

bool isAcceptedClass(mxClassID classId)
{
    for (mxClassID accepted : test_support::acceptedClasses())
        if (classId == accepted)
            return true;
    return false;
}

// The elements of an image of class classId, as raw bytes; empty for the
// classes the plug-ins refuse (their data is never read).
std::vector<unsigned char> decodeElements(ByteReader& reader, mxClassID classId, size_t count)
{
    std::vector<unsigned char> bytes;
    auto append = [&bytes](const void* element, size_t size) {
        const unsigned char* first = static_cast<const unsigned char*>(element);
        bytes.insert(bytes.end(), first, first + size);
    };
    for (size_t k = 0; k < count; ++k) {
        switch (classId) {
        case mxDOUBLE_CLASS: {
            const double value = decodeValue(reader);
            append(&value, sizeof value);
            break;
        }
        case mxSINGLE_CLASS: {
            const float value = decodeSingle(reader);
            append(&value, sizeof value);
            break;
        }
        case mxUINT16_CLASS:
        case mxINT16_CLASS: {
            // int16 v is the uint16 v + 32768 of the same bits with the top bit flipped.
            const uint16_t value = (uint16_t)(decodeUint16(reader) ^ (classId == mxINT16_CLASS ? 0x8000 : 0));
            append(&value, sizeof value);
            break;
        }
        case mxUINT8_CLASS:
        case mxLOGICAL_CLASS: {  // a logical may hold any byte: non-zero is true
            const uint8_t value = reader.next();
            append(&value, sizeof value);
            break;
        }
        default: {
            // Any other class the plug-ins take: its elements' bytes as they
            // come (integer classes, whose every bit pattern is a value). The
            // others' data is never read.
            if (!isAcceptedClass(classId))
                return {};
            for (size_t b = 0; b < test_support::elementBytesOf(classId); ++b)
                bytes.push_back(reader.next());
            break;
        }
        }
    }
    return bytes;
}

// Every class the host knows, double first and most often.
const mxClassID kClasses[16] = {
    mxDOUBLE_CLASS, mxDOUBLE_CLASS, mxUINT8_CLASS,   mxSINGLE_CLASS, mxLOGICAL_CLASS, mxCHAR_CLASS,
    mxCELL_CLASS,   mxSTRUCT_CLASS, mxINT8_CLASS,    mxINT16_CLASS,  mxUINT16_CLASS,  mxINT32_CLASS,
    mxUINT32_CLASS, mxINT64_CLASS,  mxUINT64_CLASS,  mxFUNCTION_CLASS,
};

// Dimensions at and around the limits of 32-bit element counts.
uint64_t decodeHugeDimension(ByteReader& reader)
{
    static const uint64_t kDimensions[16] = {
        0, 1, 2, 8192, 46340, 46341, 65536, 2147483647ULL, 2147483648ULL, 4294967295ULL,
        4294967296ULL, 4294967297ULL, 1ULL << 62, 1ULL << 63, ~0ULL, 1073741824ULL,
    };
    const uint8_t tag = reader.next();
    return tag < 0xF0 ? kDimensions[tag & 15] : reader.next64();
}

const uint64_t kMaxElements = 2147483647ULL;
const size_t kLevels = 256;

// An input after the image, and what the call checks make of it.
struct ExtraInput {
    standin::InputMatrix input;
    enum { Counts, OmitNan, UnknownText, NotNumeric, Numeric } role;
};

bool sameOptionText(const std::u16string& typed, const char* option)
{
    if (typed.size() != strlen(option))
        return false;
    for (size_t k = 0; k < typed.size(); ++k) {
        const char16_t c = typed[k];
        const char16_t lower = c >= u'A' && c <= u'Z' ? (char16_t)(c - u'A' + u'a') : c;
        if (lower != (char16_t)option[k])
            return false;
    }
    return true;
}

ExtraInput textExtra(const std::u16string& text)
{
    ExtraInput extra{textInput(text), ExtraInput::UnknownText};
    if (sameOptionText(text, "counts"))
        extra.role = ExtraInput::Counts;
    else if (sameOptionText(text, "omitnan"))
        extra.role = ExtraInput::OmitNan;
    return extra;
}

// 'counts' or 'omitnan', each letter upper case where its bit in mask is set.
std::u16string optionInCase(const char* option, uint8_t mask)
{
    std::u16string text;
    for (size_t k = 0; option[k] != '\0'; ++k)
        text.push_back((char16_t)((mask >> k) & 1 ? option[k] - 'a' + 'A' : option[k]));
    return text;
}

// A text that is an option's, mutated, or any characters at all.
std::u16string otherText(ByteReader& reader, uint8_t variant)
{
    std::u16string text = optionInCase(variant & 1 ? "omitnan" : "counts", reader.next());
    switch ((variant >> 1) & 3) {
    case 0: text.push_back((char16_t)reader.next()); break;            // one more character
    case 1: text.pop_back(); break;                                    // one fewer
    case 2: text[reader.next() % text.size()] = (char16_t)reader.next(); break;
    default: {
        // Any characters, up to past the length the checks read of a text,
        // some beyond ASCII.
        const size_t length = reader.next() % 40;
        text.clear();
        for (size_t k = 0; k < length; ++k) {
            const uint8_t c = reader.next();
            text.push_back(c >= 0xF8 ? (char16_t)(0x100 * c + reader.next()) : (char16_t)c);
        }
        break;
    }
    }
    return text;
}

// A value after the image that is neither text nor numbers.
standin::InputMatrix notNumericInput(ByteReader& reader)
{
    static const mxClassID kNotNumeric[4] = {mxSTRUCT_CLASS, mxCELL_CLASS, mxFUNCTION_CLASS,
                                             mxDOUBLE_CLASS};
    const uint8_t tag = reader.next();
    standin::InputMatrix input =
        standin::matrixOfClass(kNotNumeric[tag & 3], {(size_t)((tag >> 2) & 1), 1});
    if (input.classId == mxDOUBLE_CLASS) {
        // An object whose class is called double, shaped like counts.
        input.object = true;
        input.dimensions = {kLevels, 1};
    }
    return input;
}

standin::InputMatrix countsInput(const std::vector<double>& counts, bool row)
{
    return row ? standin::doubleMatrix(1, counts.size(), counts)
               : standin::doubleMatrix(counts.size(), 1, counts);
}

// Counts of a whole that are wrong in one way, or one way the checks must
// take: from the image's own counts.
standin::InputMatrix badCounts(ByteReader& reader, std::vector<double> counts, bool row)
{
    const uint8_t kind = reader.next();
    const size_t level = reader.next();
    double total = 0.0;
    for (double count : counts)
        total += count;
    switch (kind % 18) {
    case 0: counts[level] = fromBits(0x7ff8000000000000ULL); break;
    case 1: counts[level] = INFINITY; break;
    case 2: counts[level] = -INFINITY; break;
    case 3: counts[level] = -1.0 - (kind >> 5); break;
    case 4: counts[level] = -0.0; break;  // a count of 0 all the same
    case 5: counts[level] += 0.5 / ((kind >> 5) + 1); break;
    case 6: counts[level] = nextafter(counts[level] + 1.0, 0.0); break;
    case 7: counts[level] = (kind & 0x80) ? 1e300 : DBL_MAX; break;
    case 8: counts[level] += kMaxWholeTotal - total; break;        // at the largest total
    case 9: counts[level] += kMaxWholeTotal - total + 1.0; break;  // one beyond
    case 10: counts[level] = 9007199254740992.0 * ((kind >> 5) + 1); break;  // 2^53 and more
    case 11: {
        // A vector of another length.
        static const size_t kLengths[8] = {0, 1, 2, 128, 255, 257, 512, 65536};
        counts.resize(kLengths[kind >> 5]);
        return countsInput(counts, row);
    }
    case 12: {
        // 256 elements, but not a vector.
        standin::InputMatrix input = standin::doubleMatrix(16, 16, counts);
        if (kind & 0x20)
            input.dimensions = row ? std::vector<size_t>{1, 1, kLevels}
                                   : std::vector<size_t>{kLevels, 1, 1};
        else if (kind & 0x40)
            input.dimensions = {2, 128};
        return input;
    }
    case 13: {
        // Another class: the counts converted.
        static const mxClassID kClassesOfCounts[4] = {mxSINGLE_CLASS, mxUINT8_CLASS,
                                                      mxINT32_CLASS, mxLOGICAL_CLASS};
        const mxClassID classId = kClassesOfCounts[kind >> 6];
        standin::InputMatrix input = standin::matrixOfClass(classId, row ? std::vector<size_t>{1, kLevels}
                                                                        : std::vector<size_t>{kLevels, 1});
        for (double count : counts) {
            if (classId == mxSINGLE_CLASS) {
                const float value = (float)count;
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
                input.data.insert(input.data.end(), bytes, bytes + sizeof value);
            } else if (classId == mxINT32_CLASS) {
                const int32_t value = (int32_t)std::min(count, 2147483647.0);
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
                input.data.insert(input.data.end(), bytes, bytes + sizeof value);
            } else {
                input.data.push_back((unsigned char)std::min(count, 255.0));
            }
        }
        return input;
    }
    case 14: {
        standin::InputMatrix input = countsInput(counts, row);
        input.complex = true;
        return input;
    }
    case 15: {
        standin::InputMatrix input = countsInput(counts, row);
        input.sparse = true;
        return input;
    }
    case 16: {
        // Counts at random levels: the image's own or not.
        counts.assign(kLevels, 0.0);
        for (int pairs = kind >> 4; pairs > 0; --pairs)
            counts[reader.next()] += reader.next() % 8;
        break;
    }
    default: return standin::doubleMatrix(1, 1, {1.0});  // a scalar
    }
    return countsInput(counts, row);
}

ExtraInput decodeExtraInput(ByteReader& reader, const std::vector<double>& ownCounts)
{
    const uint8_t tag = reader.next();
    const uint8_t variant = tag >> 4;
    const bool row = variant & 1;
    switch (tag & 15) {
    case 0:
    case 1:
    case 2: return textExtra(optionInCase(variant & 1 ? "omitnan" : "counts", reader.next()));
    case 3: return textExtra(variant == 15 ? std::u16string() : otherText(reader, variant));
    case 4: return {notNumericInput(reader), ExtraInput::NotNumeric};
    case 5:
    case 6:
    case 7: return {countsInput(ownCounts, row), ExtraInput::Numeric};
    case 8:
    case 9: {
        // More elements at random levels: small numbers of them, or many.
        static const double kLarge[8] = {1e3, 65536.0, 2147483647.0, 2147483648.0, 1e12, 3e13,
                                         35322350018592.0, 1e15};
        std::vector<double> counts = ownCounts;
        for (int extras = (variant >> 1) + 1; extras > 0; --extras) {
            const uint8_t amount = reader.next();
            counts[reader.next()] += amount < 0xF0 ? amount % 16 : kLarge[amount & 7];
        }
        return {countsInput(counts, row), ExtraInput::Numeric};
    }
    case 10: {
        // One level short by one: the first the image holds from a random
        // level on (any level when it holds none).
        std::vector<double> counts = ownCounts;
        const size_t start = reader.next();
        size_t level = start;
        for (size_t k = 0; k < kLevels; ++k)
            if (counts[(start + k) % kLevels] != 0.0) {
                level = (start + k) % kLevels;
                break;
            }
        counts[level] -= 1.0;
        return {countsInput(counts, row), ExtraInput::Numeric};
    }
    default: {
        standin::InputMatrix input = badCounts(reader, ownCounts, row);
        return {input, ExtraInput::Numeric};
    }
    }
}

bool isWholeCount(double count)
{
    return count >= 0.0 && isfinite(count) && trunc(count) == count;
}

// The refusal the counts of a whole must give, or empty: a real, full double
// vector of 256 whole numbers of at least 0 totalling at most kMaxWholeTotal.
std::string countsRejection(const standin::InputMatrix& counts, std::vector<double>* values)
{
    const std::vector<size_t>& d = counts.dimensions;
    if (counts.classId != mxDOUBLE_CLASS || counts.sparse || counts.complex || d.size() != 2 ||
        (d[0] != 1 && d[1] != 1) || d[0] * d[1] != kLevels)
        return "countsType";
    double total = 0.0;
    for (double count : counts.values) {
        if (!isWholeCount(count))
            return "countsValue";
        total += count;
    }
    if (total > kMaxWholeTotal)
        return "countsTotal";
    *values = counts.values;
    return "";
}

}  // namespace

standin::InputMatrix textInput(const std::u16string& text)
{
    standin::InputMatrix input = standin::numericMatrix(
        mxCHAR_CLASS, 1, text.size(), std::vector<char16_t>(text.begin(), text.end()));
    if (text.empty())
        input.dimensions = {0, 0};
    return input;
}

std::vector<double> referenceCounts(Plugin plugin, const standin::InputMatrix& image, bool omitNan)
{
    std::vector<double> counts(kLevels, 0.0);
    for (double value : convertedForDoubleCall(plugin, image)) {
        if (omitNan && value != value)
            continue;
        counts[(size_t)(plugin == Plugin::Vesk ? reference::levelOf(value)
                                               : reference::unitLevelOf(value))] += 1.0;
    }
    return counts;
}

std::vector<standin::InputMatrix> plainInputs(const FuzzCall& call)
{
    std::vector<standin::InputMatrix> inputs = {call.inputs[0]};
    if (call.omitNan)
        inputs.push_back(textInput(u"omitnan"));
    return inputs;
}

bool decodeFuzzCall(Plugin plugin, const uint8_t* data, size_t size, FuzzCall& call)
{
    ByteReader reader(data, size);
    const uint8_t head = reader.next();
    static const int kInputCounts[8] = {1, 1, 1, 1, 4, 0, 2, 3};
    static const int kOutputCounts[8] = {2, 2, 1, 0, 2, 1, 3, -1};
    const int inputCount = kInputCounts[head & 7];
    call.outputCount = kOutputCounts[(head >> 3) & 7];
    const int kind = head >> 6;  // 0, 1: plain double; 2: any class, flags, N-D; 3: huge

    standin::InputMatrix image;
    std::string imageRejection;
    if (kind == 3) {
        const uint64_t rows = decodeHugeDimension(reader);
        const uint64_t columns = decodeHugeDimension(reader);
        const unsigned __int128 product = (unsigned __int128)rows * columns;
        const bool tooLarge = rows > kMaxElements || columns > kMaxElements || product > kMaxElements;
        // The buffer holds two doubles: a shape within the limits must fit it.
        if (!tooLarge && product > 2)
            return false;
        image = standin::hugeMatrix((size_t)rows, (size_t)columns);
        if (tooLarge)
            imageRejection = "tooLarge";
        else
            image.values.assign((size_t)product, 0.0);
    } else {
        image.classId = mxDOUBLE_CLASS;
        std::vector<size_t> dimensions{(size_t)(reader.next() % 33), (size_t)(reader.next() % 33)};
        if (kind == 2) {
            const uint8_t flags = reader.next();
            image.classId = kClasses[flags & 15];
            image.complex = (flags >> 4) & 1;
            image.sparse = (flags >> 5) & 1;
            for (int extra = flags >> 6; extra > 0; --extra)
                dimensions.push_back(reader.next() % 4);
        }
        image.dimensions = dimensions;
        size_t elementCount = 1;
        for (size_t d : dimensions)
            elementCount *= d;

        if (!isAcceptedClass(image.classId))
            imageRejection = "unsupportedClass";
        else if (image.sparse)
            imageRejection = "sparse";
        else if (image.complex)
            imageRejection = "complex";
        else if (dimensions.size() > 2)
            imageRejection = "notMatrix";

        image.data = decodeElements(reader, image.classId, elementCount);
    }
    if (inputCount > 0)
        call.inputs.push_back(image);

    // The inputs after the image. Counts of a whole are built from the
    // image's own counts, with or without NaN as the first byte says.
    const bool countsWithoutNan = reader.next() & 1;
    const std::vector<double> ownCounts =
        imageRejection.empty() ? referenceCounts(plugin, image, countsWithoutNan)
                               : std::vector<double>(kLevels, 0.0);
    std::string optionRejection;
    size_t counts = 0;  // the input that holds them, if any
    for (int i = 1; i < inputCount; ++i) {
        if (inputCount > 3) {
            // Refused for their number before any is looked at.
            call.inputs.push_back(standin::doubleMatrix(1, 1, {1.0}));
            continue;
        }
        const ExtraInput extra = decodeExtraInput(reader, ownCounts);
        call.inputs.push_back(extra.input);
        // Checked in order; any fault is an option's.
        bool* flag = extra.role == ExtraInput::Counts    ? &call.countsOnly
                     : extra.role == ExtraInput::OmitNan ? &call.omitNan
                                                         : nullptr;
        if (flag != nullptr) {
            if (*flag)
                optionRejection = "option";
            *flag = true;
        } else if (extra.role == ExtraInput::Numeric) {
            if (counts != 0)
                optionRejection = "option";
            counts = call.inputs.size() - 1;
        } else {
            optionRejection = "option";
        }
    }
    if (counts != 0 && call.countsOnly)
        optionRejection = "option";

    std::string countsFault;
    if (counts != 0)
        countsFault = countsRejection(call.inputs[counts], &call.wholeCounts);
    if (countsFault.empty() && counts != 0 && !call.countsOnly && imageRejection.empty()) {
        // Decided after counting: a level the piece holds more often.
        const std::vector<double> pieceCounts = referenceCounts(plugin, image, call.omitNan);
        for (size_t level = 0; level < kLevels; ++level)
            if (pieceCounts[level] > call.wholeCounts[level])
                countsFault = "notInCounts";
    }

    if (inputCount < 1 || inputCount > 3)
        call.expectedRejection = "nargin";
    else if (!optionRejection.empty())
        call.expectedRejection = optionRejection;
    else if (call.outputCount > (call.countsOnly ? 1 : 2))
        call.expectedRejection = "nargout";
    else if (!imageRejection.empty())
        call.expectedRejection = imageRejection;
    else
        call.expectedRejection = countsFault;
    return true;
}
