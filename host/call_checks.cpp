/*
 * Decides whether a call to either image function is refused, and writes the identifier and
 * message of each refusal or warning into fixed CallMessage buffers, building all text with
 * TextBuilder rather than the C library. refuseCall runs its checks in a fixed order and stops at
 * the first that fails, so each call gets one refusal: input count, options (refuseOptions),
 * outputs, class (acceptedClass, refuseClass), sparse, complex, dimensions, size, and last the
 * whole's counts (refuseWholeCounts). startMessage writes "<functionName>:<reason>" into the
 * identifier and hands back a builder over the message. The per-class tables come from expanding
 * VESK_IMAGE_CLASSES here. The message functions after refuseCall only format figures their
 * callers computed.
 */
#include "call_checks.h"

#include <stdint.h>

namespace vesk {

namespace {

// Rows, columns and their product are each compared with this as doubles, so a 46341 x 46341 image
// (2147488281 elements) is refused even though each side is far below the limit.
const double kMaxElements = 2147483647.0;  // 2^31 - 1: element counts are signed 32-bit

// Appends to a fixed buffer, always terminated, never past its end: what
// snprintf would do for %s, %d and %.0f of a whole number.
class TextBuilder {
public:
    // The capacity must be at least 1, since byte 0 is written at once; a builder that is never
    // appended to leaves an empty, terminated string.
    TextBuilder(char* buffer, int capacity) : buffer_(buffer), capacity_(capacity), length_(0)
    {
        buffer_[0] = '\0';
    }

    TextBuilder& operator<<(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            put(*c);
        return *this;
    }

    TextBuilder& operator<<(int value)
    {
        // Widening to 64 bits before negating lets INT_MIN print as -2147483648, where negating
        // the int itself would overflow.
        int64_t wide = value;
        if (wide < 0) {
            put('-');
            wide = -wide;
        }
        return appendDigits((uint64_t)wide);
    }

    // A whole number of at least 0 held as a double, every digit exact, as
    // %.0f prints it.
    TextBuilder& wholeNumber(double value)
    {
        // Below 2^63 a whole number converts to uint64_t exactly and prints directly; only larger
        // values need the digit arithmetic below.
        const double twoTo63 = 9223372036854775808.0;
        if (value < twoTo63)
            return appendDigits((uint64_t)value);
        // Halve it (exactly: a double this large is even) until it fits 64
        // bits, then double the decimal digits back as many times.
        int halvings = 0;
        // Example: 2^64 halves twice, to 2^62, whose digits 4611686018427387904 then double twice
        // to 18446744073709551616.
        while (value >= twoTo63) {
            value /= 2.0;
            ++halvings;
        }
        // The digits are held as values 0..9, not characters, so that doubling and carrying can
        // work on them directly; they become characters only when printed.
        char digits[400];  // least significant first; doubles stay below 10^309
        int count = 0;
        for (uint64_t rest = (uint64_t)value; rest != 0; rest /= 10)
            digits[count++] = (char)(rest % 10);
        for (; halvings > 0; --halvings) {
            int carry = 0;
            for (int k = 0; k < count; ++k) {
                const int twice = digits[k] * 2 + carry;
                digits[k] = (char)(twice % 10);
                carry = twice / 10;
            }
            // A carry out of the top digit becomes a new most significant digit; the size test
            // keeps every write inside digits.
            if (carry != 0 && count < (int)sizeof digits)
                digits[count++] = (char)carry;
        }
        while (count > 0)
            put((char)('0' + digits[--count]));
        return *this;
    }

    // Any double, for messages: NaN, Inf and -Inf by name, whole numbers
    // with every digit, others rounded to at most four decimals.
    TextBuilder& number(double value)
    {
        // Only NaN compares unequal to itself.
        if (value != value)
            return *this << "NaN";
        if (value < 0.0) {
            put('-');
            value = -value;
        }
        // For infinity value - value is NaN, for any finite value 0; the sign was already put, so
        // negative infinity prints as "-Inf".
        if (value - value != 0.0)
            return *this << "Inf";
        // From 1e15 up, value * 10000 could pass 2^63 (1e15 * 1e4 = 1e19) and overflow the
        // conversion, so such values go to wholeNumber, which prints their whole part.
        if (value >= 1e15)
            return wholeNumber(value);
        // Rounds to the nearest ten-thousandth: 2.71828 gives 27182.8 + 0.5, truncated to 27183,
        // printed as 2.7183.
        const uint64_t tenThousandths = (uint64_t)(value * 10000.0 + 0.5);
        appendDigits(tenThousandths / 10000);
        uint64_t fraction = tenThousandths % 10000;
        if (fraction != 0) {
            put('.');
            // Starting at 1000 keeps leading zeros of the fraction and stopping once it is 0 drops
            // trailing ones: 0.05 gives 500, printed as "0.05".
            for (uint64_t digit = 1000; fraction != 0; digit /= 10) {
                put((char)('0' + fraction / digit));
                fraction %= digit;
            }
        }
        return *this;
    }

private:
    // The do-while prints "0" for zero; 20 places hold the longest uint64_t, 18446744073709551615.
    TextBuilder& appendDigits(uint64_t value)
    {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = (char)('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            put(digits[--count]);
        return *this;
    }

    void put(char c)
    {
        // The last byte is kept for the terminator, so a capacity of 64 holds 63 characters; once
        // full, further characters are dropped, which cuts a message short instead of overrunning
        // it.
        if (length_ + 1 >= capacity_)
            return;
        buffer_[length_++] = c;
        buffer_[length_] = '\0';
    }

    char* buffer_;
    int capacity_;
    int length_;
};

// Starts a message: "Vesk:<reason>" and an empty text to append to.
TextBuilder startMessage(const CallRules& rules, const char* reason, CallMessage* message)
{
    // The identifier is complete here; the builder handed back points into the message buffer, so
    // the caller's appends land in the same CallMessage.
    TextBuilder identifier(message->identifier, (int)sizeof message->identifier);
    identifier << rules.functionName << ":" << reason;
    return TextBuilder(message->message, (int)sizeof message->message);
}

// The image class of an argument the functions take; false for every other.
bool acceptedClass(ArgumentClass argumentClass, ImageClass* imageClass)
{
// Each row of the table maps the ArgumentClass enumerator of the same name onto the ImageClass
// one, so both enums must name every table class alike; classes outside the table fall through to
// false.
#define VESK_ACCEPT_CLASS(Enum, ...)                  \
    if (argumentClass == ArgumentClass::Enum) {      \
        *imageClass = ImageClass::Enum;              \
        return true;                                 \
    }
    VESK_IMAGE_CLASSES(VESK_ACCEPT_CLASS)
#undef VESK_ACCEPT_CLASS
    return false;
}

// The conversion for a numeric class the functions do not take; null for
// classes that hold no numbers (char, cell, struct, function handles, ...).
const char* classConversion(const CallRules& rules, ArgumentClass argumentClass)
{
    // The scan stops at the first entry whose class is Unknown, so entries after it are never
    // consulted; a table filled to kMaxClassConversions entries is scanned to its end.
    for (const ClassConversion& entry : rules.conversions) {
        if (entry.argumentClass == ArgumentClass::Unknown)
            break;
        if (entry.argumentClass == argumentClass)
            return entry.conversion;
    }
    return nullptr;
}

// "double, single, uint8, uint16, int16 or logical": the classes of the table.
void appendAcceptedClasses(TextBuilder& message)
{
    // The names come from the table's second column, in table order.
    const char* names[] = {
#define VESK_CLASS_NAME(Enum, name, ...) name,
        VESK_IMAGE_CLASSES(VESK_CLASS_NAME)
#undef VESK_CLASS_NAME
    };
    const int count = (int)(sizeof names / sizeof names[0]);
    for (int k = 0; k < count; ++k)
        message << (k == 0 ? "" : k + 1 == count ? " or " : ", ") << names[k];
}

void refuseClass(const CallRules& rules, const CallDescription& call, CallMessage* refusal)
{
    const char* name = rules.functionName;
    TextBuilder message = startMessage(rules, "unsupportedClass", refusal);
    // Looked up for every class, but used only for numeric classes outside the table, in the last
    // branch.
    const char* conversion = classConversion(rules, call.imageClass);
    // Unknown here comes from confirmedClass: a value named like a numeric class that the host
    // does not report as numeric or logical.
    if (call.imageClass == ArgumentClass::Unknown) {
        // Objects, whatever their class is named: a class called uint8 holds
        // no uint8 array.
        message << name << " needs a numeric image matrix, but the input is an object of class "
                << call.className
                << " (or another value that is no numeric or logical array). Pass the numeric "
                   "image itself, for example "
                << name << "(double(obj)) where its class defines double, or " << name
                << "(imread(filename)) for a greyscale image file.";
        return;
    }
    // No conversion: a class that holds no numbers, or a numeric class that rules.conversions does
    // not list.
    if (conversion == nullptr) {
        message << name << " needs a numeric image matrix, but the input is of class "
                << call.className << ". Pass the image itself, for example " << name
                << "(imread(filename)) for a greyscale image file.";
        return;
    }
    message << name << " takes images of class ";
    appendAcceptedClasses(message);
    message << ", but the image is of class " << call.className << ". Convert it to " << rules.domain << " first: " << conversion
            << " maps the whole " << call.className << " range onto them, or " << name
            << "(double(img)) if its values already are " << rules.domain << ".";
    // One refusal for an integer colour image too: the advice covers both.
    if (call.dimensionCount > 2)
        message << " It also has more than two dimensions: pass one channel, img(:,:,1), or "
                   "convert a colour image to grey after converting its class.";
}

// Advice for an image of more than two dimensions that works for its class:
// "<leadIn> <name>(<toGrey>), or pass one channel, <name>(img(:,:,1))".
struct ColourAdvice {
    const char* leadIn;
    const char* toGrey;
};

ColourAdvice colourAdvice(ImageClass imageClass)
{
    switch (imageClass) {
// Only the seventh and eighth columns of each row, leadIn and toGrey, are used here.
#define VESK_COLOUR_ADVICE(Enum, name, Element, levelBytes, hostClass, accessor, leadIn, toGrey) \
    case ImageClass::Enum: return {leadIn, toGrey};
        VESK_IMAGE_CLASSES(VESK_COLOUR_ADVICE)
#undef VESK_COLOUR_ADVICE
    }
    return {"", ""};  // not reached: every class has its case
}

// The options a call may name after the image, as users type them.
const char* const kCountsOption = "counts";
const char* const kOmitNanOption = "omitnan";

// Only the typed text is lowered, so option must be given in lowercase. The match must cover both
// texts fully: "COUNTS" matches, "count" fails on its terminator and "countsx" on the final test.
bool sameOptionText(const char* typed, const char* option)
{
    for (; *option != '\0'; ++typed, ++option) {
        const char lower = (*typed >= 'A' && *typed <= 'Z') ? (char)(*typed - 'A' + 'a') : *typed;
        if (lower != *option)
            return false;
    }
    return *typed == '\0';
}

// "input 2" and the like, as the messages name an input.
TextBuilder& nameInput(TextBuilder& message, int position)
{
    return message << "input " << position;
}

// Reads the options after the image into *accepted; true, with *refusal
// filled, when one cannot be taken.
bool refuseOptions(const CallRules& rules, const CallDescription& call, AcceptedCall* accepted,
                   CallMessage* refusal)
{
    const char* name = rules.functionName;
    const OptionInput* countsInput = nullptr;
    int countsPosition = 0;
    // Option k is input k + 2, the image being input 1. refuseCall has already bounded inputCount
    // by 1 + kMaxOptionInputs, which keeps k inside options.
    for (int k = 0; k + 1 < call.inputCount; ++k) {
        const OptionInput& option = call.options[k];
        const int position = k + 2;
        if (option.isText) {
            bool* flag = nullptr;
            const char* text = nullptr;
            // A cut text is never compared and is refused as unknown, with "..." marking that it
            // was cut.
            if (!option.textCut && sameOptionText(option.text, kCountsOption)) {
                flag = &accepted->countsOnly;
                text = kCountsOption;
            } else if (!option.textCut && sameOptionText(option.text, kOmitNanOption)) {
                flag = &accepted->omitNan;
                text = kOmitNanOption;
            }
            if (flag == nullptr) {
                TextBuilder message = startMessage(rules, "option", refusal);
                message << name << " takes the options '" << kCountsOption << "' and '"
                        << kOmitNanOption << "' after the image, but ";
                nameInput(message, position) << " is '" << option.text
                                             << (option.textCut ? "...'" : "'") << ".";
                return true;
            }
            // A repeated option is refused in any mix of case, for example 'counts' and then
            // 'COUNTS'.
            if (*flag) {
                startMessage(rules, "option", refusal)
                    << name << " was given the option '" << text << "' twice. Pass each option once.";
                return true;
            }
            *flag = true;
        } else if (holdsNumbers(option.argumentClass)) {
            if (countsInput != nullptr) {
                TextBuilder message = startMessage(rules, "option", refusal);
                message << name << " takes the counts of one whole, but input " << countsPosition
                        << " and ";
                nameInput(message, position)
                    << " are both numeric. Sum the counts of all the pieces into one vector.";
                return true;
            }
            countsInput = &option;
            countsPosition = position;
        } else {
            TextBuilder message = startMessage(rules, "option", refusal);
            message << name << " takes after the image the options '" << kCountsOption << "' and '"
                    << kOmitNanOption
                    << "' or the counts of a whole (a double vector of 256 elements), but ";
            nameInput(message, position) << " is of class " << option.className << ".";
            return true;
        }
    }
    // Counts together with 'counts' are refused whichever order they come in.
    if (countsInput != nullptr && accepted->countsOnly) {
        startMessage(rules, "option", refusal)
            << name << " takes either '" << kCountsOption
            << "', to count the levels of an image, or the counts of a whole, to map a piece of "
               "it, not both.";
        return true;
    }
    // values may be null even when a numeric input was given (not a real, full double array);
    // refuseWholeCounts then refuses that input.
    accepted->wholeCounts = countsInput != nullptr ? countsInput->values : nullptr;
    return false;
}

// The counts of a whole, once the call is otherwise taken: their type, each
// count, their total.
bool refuseWholeCounts(const CallRules& rules, const CallDescription& call, CallMessage* refusal)
{
    const char* name = rules.functionName;
    // Runs last in refuseCall, so counts are judged only for a call that is otherwise taken.
    for (int k = 0; k + 1 < call.inputCount; ++k) {
        const OptionInput& counts = call.options[k];
        if (counts.isText)
            continue;
        // A 1 x 256 row or 256 x 1 column of two dimensions; a 16 x 16 matrix has the right count
        // but is refused.
        const bool vector = counts.dimensionCount == 2 && (counts.rows == 1 || counts.columns == 1);
        if (counts.values == nullptr || !vector ||
            counts.rows * counts.columns != (double)kGreyLevels) {
            TextBuilder message = startMessage(rules, "countsType", refusal);
            message << name
                    << " needs the counts of a whole as a real, full double vector of 256 elements, "
                       "one per grey level ("
                    << name << "(piece, 'counts') of every piece, summed), but ";
            nameInput(message, k + 2) << " is a ";
            if (counts.sparse)
                message << "sparse ";
            if (counts.complex)
                message << "complex ";
            message << counts.className << " array of ";
            message.wholeNumber(counts.rows) << " x ";
            message.wholeNumber(counts.columns);
            if (counts.dimensionCount > 2)
                message << " (" << (int)counts.dimensionCount << " dimensions)";
            message << ".";
            return true;
        }
        double total = 0.0;
        for (int level = 0; level < kGreyLevels; ++level) {
            const double count = counts.values[level];
            // The negated comparison refuses NaN as well as negatives; isWholeNumber then refuses
            // fractions such as 2.5, which number prints as "2.5".
            if (!(count >= 0.0) || !isWholeNumber(count)) {
                TextBuilder message = startMessage(rules, "countsValue", refusal);
                message << name
                        << " needs counts that are whole numbers of at least 0, but the count of "
                           "grey level "
                        << level << " (element " << level + 1 << ") is ";
                message.number(count) << ".";
                return true;
            }
            total += count;
        }
        // The total of up to 256 whole counts, each held as a double.
        if (total > (double)kMaxWholeElements) {
            TextBuilder message = startMessage(rules, "countsTotal", refusal);
            message << name << " takes wholes of at most ";
            message.wholeNumber((double)kMaxWholeElements)
                << " elements, so that every contrast stays an exact whole number in a double, "
                   "but the counts total ";
            message.wholeNumber(total) << ".";
            return true;
        }
    }
    return false;
}

// "For 16-bit data (0..65535) pass Vesk(uint16(img)); for data of another
// range, rescale it: Vesk(255 * (img - LO) / (HI - LO))." for the range of
// the survey.
void appendRangeAdvice(TextBuilder& message, const RangeAdvice& advice, const ValueSurvey& survey)
{
    const double lowest = survey.lowest, highest = survey.highest;
    // An infinite end gives an infinite range, so no rescale formula is offered, only the advice
    // to replace the values.
    if (lowest - lowest != 0.0 || highest - highest != 0.0) {
        message << "Replace the infinite values, or set them to NaN and pass 'omitnan'.";
        return;
    }
    bool depthFound = false;
    // The entries are ascending, so the first whose largest reaches highest is the tightest fit:
    // with entries of 255 and 4095, a highest of 4000 picks the 4095 one. Negative data and
    // entries without a call never match.
    for (const BitDepthAdvice& depth : advice.depths) {
        if (depth.call == nullptr || lowest < 0.0 || highest > depth.largest)
            continue;
        message << "For " << depth.depth << " pass " << depth.call
                << "; for data of another range, rescale it: ";
        depthFound = true;
        break;
    }
    if (!depthFound)
        message << "Rescale it first: ";
    // "<leadIn>(img + 7) / 307)", "<leadIn>img / 300)".
    message << advice.rescaleLeadIn;
    // Example: lowest -7 and highest 300 give "(img + 7) / 307)"; lowest 0 gives "img / 300)".
    if (lowest > 0.0) {
        message << "(img - ";
        message.number(lowest) << ")";
    } else if (lowest < 0.0) {
        message << "(img + ";
        message.number(-lowest) << ")";
    } else {
        message << "img";
    }
    message << " / ";
    message.number(highest - lowest) << ").";
}

}  // namespace

bool holdsNumbers(ArgumentClass argumentClass)
{
    // Every enumerator has its case; the final return is reached only for a value outside the
    // enum.
    switch (argumentClass) {
    case ArgumentClass::Logical:
    case ArgumentClass::Double:
    case ArgumentClass::Single:
    case ArgumentClass::Int8:
    case ArgumentClass::Uint8:
    case ArgumentClass::Int16:
    case ArgumentClass::Uint16:
    case ArgumentClass::Int32:
    case ArgumentClass::Uint32:
    case ArgumentClass::Int64:
    case ArgumentClass::Uint64: return true;
    case ArgumentClass::Unknown:
    case ArgumentClass::Cell:
    case ArgumentClass::Struct:
    case ArgumentClass::Char:
    case ArgumentClass::Void:
    case ArgumentClass::Function: return false;
    }
    return false;
}

ArgumentClass confirmedClass(ArgumentClass named, bool numericOrLogical)
{
    // Example: a value named Uint8 that the host does not report as numeric becomes Unknown, while
    // a Cell keeps its class, since it never claimed to hold numbers.
    return holdsNumbers(named) && !numericOrLogical ? ArgumentClass::Unknown : named;
}

bool refuseCall(const CallRules& rules, const CallDescription& call, AcceptedCall* accepted,
                CallMessage* refusal)
{
    const char* name = rules.functionName;
    *accepted = AcceptedCall{ImageClass::Double, false, false, nullptr};
    ImageClass* imageClass = &accepted->imageClass;
    // This bound also keeps refuseOptions and refuseWholeCounts inside the options array.
    if (call.inputCount < 1 || call.inputCount > 1 + kMaxOptionInputs) {
        startMessage(rules, "nargin", refusal)
            << name << " takes a greyscale image and at most two more inputs, but was given "
            << call.inputCount << ". Call it as " << rules.outputNames << " = " << name
            << "(img), counts = " << name << "(img, 'counts') or " << rules.outputNames << " = "
            << name << "(piece, counts), each also with 'omitnan'.";
        return true;
    }
    // Options are read before outputs are checked, because 'counts' lowers the number of outputs
    // allowed.
    if (refuseOptions(rules, call, accepted, refusal))
        return true;
    if (accepted->countsOnly && call.outputCount > 1) {
        startMessage(rules, "nargout", refusal)
            << name << " returns one output with 'counts', the counts, but " << call.outputCount
            << " were asked for.";
        return true;
    }
    if (call.outputCount > 2) {
        startMessage(rules, "nargout", refusal)
            << name << " returns at most two outputs, " << rules.outputNames << ", but "
            << call.outputCount << " were asked for.";
        return true;
    }
    // acceptedClass writes *imageClass only for a table class, and colourAdvice below depends on
    // it being set.
    if (!acceptedClass(call.imageClass, imageClass)) {
        refuseClass(rules, call, refusal);
        return true;
    }
    if (call.sparse) {
        startMessage(rules, "sparse", refusal)
            << name << " needs a full matrix, but the image is sparse. Pass full(img) instead.";
        return true;
    }
    if (call.complex) {
        startMessage(rules, "complex", refusal)
            << name
            << " needs a real matrix, but the image is complex. Pass real(img) or abs(img) "
               "instead.";
        return true;
    }
    if (call.dimensionCount > 2) {
        // The advice fits the image's class, which acceptedClass has already confirmed.
        const ColourAdvice advice = colourAdvice(*imageClass);
        TextBuilder message = startMessage(rules, "notMatrix", refusal);
        message << name << " needs a 2-D greyscale image, but the input has ";
        message.wholeNumber(call.dimensionCount)
            << " dimensions. " << advice.leadIn << " " << name << "("
            << advice.toGrey << "), or pass one channel, " << name
            << "(img(:,:,1)). For a volume or a stack of slices: one map over all slices is "
               "reshape("
            << name << "(img(:, :)), size(img)); one map per slice is " << name
            << "(img(:, :, k)) for each k, or, to compare the slices, each slice against the "
               "counts of all: counts = "
            << name << "(img(:, :), 'counts'), then " << name << "(img(:, :, k), counts).";
        return true;
    }
    if (call.rows > kMaxElements || call.columns > kMaxElements ||
        call.rows * call.columns > kMaxElements) {
        TextBuilder message = startMessage(rules, "tooLarge", refusal);
        message << name
                << " handles at most 2147483647 (2^31 - 1) elements, each dimension below 2^31, "
                   "but the image is ";
        message.wholeNumber(call.rows) << " x ";
        message.wholeNumber(call.columns)
            << ". Process it in pieces of fewer elements against the counts of the whole: sum "
               "counts = "
            << name << "(piece, 'counts') over all its pieces, then " << name
            << "(piece, counts) gives each piece's part of the whole image's map.";
        return true;
    }
    // Counts come last: a refusal here means the image itself was fine.
    return refuseWholeCounts(rules, call, refusal);
}

// Only builds the refusal; the caller decides when a piece exceeds the whole's count and reports
// it.
void pieceBeyondWholeMessage(const CallRules& rules, int32_t level, int32_t pieceCount,
                             double wholeCount, CallMessage* refusal)
{
    const char* name = rules.functionName;
    TextBuilder message = startMessage(rules, "notInCounts", refusal);
    message << name << " cannot map this piece against these counts: it has " << pieceCount
            << " elements at grey level " << level << ", but the counts hold ";
    message.wholeNumber(wholeCount)
        << " there. Pass the counts summed over every piece of the whole, this one included, "
           "each from "
        << name << "(piece, 'counts') with the same options.";
}

void outOfMemoryMessage(const CallRules& rules, const CallDescription& call, double mapBytes,
                        double scratchBytes, CallMessage* refusal)
{
    // With the rounding below, 1 byte reports as 1 MiB, exactly 1048576 bytes as 1 and 1048577 as
    // 2; the int64_t cast truncates the sum.
    const double mebibyte = 1048576.0;
    const char* name = rules.functionName;
    TextBuilder message = startMessage(rules, "outOfMemory", refusal);
    message << name << " ran out of memory: for this ";
    message.wholeNumber(call.rows) << " x ";
    message.wholeNumber(call.columns) << " " << call.className << " image the call needs ";
    // Whole MiB, rounded up: never less than what was asked for.
    message.wholeNumber((double)(int64_t)((mapBytes + mebibyte - 1.0) / mebibyte))
        << " MiB for the map and ";
    message.wholeNumber((double)(int64_t)((scratchBytes + mebibyte - 1.0) / mebibyte))
        << " MiB of scratch, more than the process could get. Free memory, or pass what needs "
           "less: a uint8 or logical image needs no level array (a double image needs 4 bytes "
           "of it per element, a single, uint16 or int16 image 1), or a smaller image.";
}

void scaleWarningMessage(const CallRules& rules, const ScaleWarning& warning,
                         const RangeAdvice& rangeAdvice, const char* className,
                         const ValueSurvey& survey, CallMessage* message)
{
    // The identifier is written first, so the silencing hint at the end can quote it from
    // message->identifier.
    TextBuilder text = startMessage(rules, warning.reason, message);
    text << rules.functionName << " takes " << rules.domain << ", but every value of this "
         << className << " image " << warning.finding << ". ";
    // The range-fitted advice is used only when values were clamped and some exceed 255; otherwise
    // the warning's own advice, which holds up to 255.
    if (warning.adviceFitsRange && survey.clampedCount != 0 && survey.highest > 255.0)
        appendRangeAdvice(text, rangeAdvice, survey);
    else
        text << warning.advice;
    text << " To silence this warning: warning('off', '" << message->identifier << "').";
}

void nanElementsMessage(const CallRules& rules, const char* className, int64_t nanCount,
                        CallMessage* message)
{
    const char* name = rules.functionName;
    TextBuilder text = startMessage(rules, "nanElements", message);
    text << name << " counted ";
    // The count prints with every digit; a single NaN is named in the singular.
    text.wholeNumber((double)nanCount)
        << (nanCount == 1 ? " NaN element" : " NaN elements") << " of this " << className
        << " image as grey level 0, which changes the contrast of every other element. To leave "
           "them out (NaN in the map, counted nowhere), pass 'omitnan': "
        << name << "(img, 'omitnan'). To silence this warning: warning('off', '"
        << message->identifier << "').";
}

void outOfRangeMessage(const CallRules& rules, const RangeAdvice& rangeAdvice,
                       const char* className, const ValueSurvey& survey, CallMessage* message)
{
    TextBuilder text = startMessage(rules, "outOfRange", message);
    text << rules.functionName << " takes " << rules.domain << ", but ";
    // The noun and the verb both follow the clamped count, so 1 reads "1 value ... lies" and 3
    // reads "3 values ... lie".
    text.wholeNumber((double)survey.clampedCount)
        << (survey.clampedCount == 1 ? " value" : " values") << " of this " << className
        << " image " << (survey.clampedCount == 1 ? "lies" : "lie")
        << " outside them (its values range from ";
    text.number(survey.lowest) << " to ";
    text.number(survey.highest)
        << ") and each counts as grey level 0 or 255 by the clamping rule. ";
    appendRangeAdvice(text, rangeAdvice, survey);
    text << " To silence this warning: warning('off', '" << message->identifier << "').";
}

}  // namespace vesk
