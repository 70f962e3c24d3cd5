// The checks of a call to either function, and the texts of its refusals and
// warnings, whichever host runs it: the MEX gateway and the Octave-native
// gateway describe the call in the same plain terms, and the same functions
// decide, in one order, whether to refuse it and with which identifier and
// message. Each gateway only reports through its host's error or warning
// call.
//
// No C library here: Vesk2's MEX library calls nothing of it, so the messages
// are put together by hand.
#ifndef VESK_HOST_CALL_CHECKS_H
#define VESK_HOST_CALL_CHECKS_H

#include <stdint.h>

#include "contrast_request.h"
#include "image_class.h"

namespace vesk {

// The class of an argument as the host names it, in the order of MATLAB's
// class identifiers (mxClassID).
enum class ArgumentClass {
    Unknown,
    Cell,
    Struct,
    Logical,
    Char,
    Void,
    Double,
    Single,
    Int8,
    Uint8,
    Int16,
    Uint16,
    Int32,
    Uint32,
    Int64,
    Uint64,
    Function
};

// How to turn an image of a numeric class the functions do not take into the
// function's input, mapping the class's whole range onto the function's.
struct ClassConversion {
    ArgumentClass argumentClass;
    const char* conversion;  // "Vesk(double(img) + 128)"
};

enum { kMaxClassConversions = 8 };

// What a function's messages say about it.
struct CallRules {
    const char* functionName;  // "Vesk": the prefix of every identifier
    const char* outputNames;   // "[map, dist]", for messages
    const char* domain;        // "grey levels 0..255": what a double image holds
    // Keyed by class; the list ends at the first entry of no class (Unknown).
    ClassConversion conversions[kMaxClassConversions];
};

// True for the classes of numeric and logical arrays.
bool holdsNumbers(ArgumentClass argumentClass);

// The class of an argument from its class as named (by identifier or name)
// and whether the host says it is a numeric or logical array: Unknown for a
// value named like a numeric or logical class that is none (an object whose
// class is called uint8), which must never be read as one.
ArgumentClass confirmedClass(ArgumentClass named, bool numericOrLogical);

// An input after the image, as the host presents it: an option's text, or
// the counts of a whole.
enum { kMaxOptionInputs = 2, kOptionTextLength = 32 };

struct OptionInput {
    bool isText;                       // a char array
    char text[kOptionTextLength];      // its first characters (others as '?'), terminated
    bool textCut;                      // it had more characters than text holds
    ArgumentClass argumentClass;       // otherwise, as for the image
    const char* className;
    bool sparse;
    bool complex;
    double dimensionCount;
    double rows;
    double columns;
    // Its elements, read only when it is a real, full double array of
    // kGreyLevels elements; null otherwise.
    const double* values;
};

// A call as the host presents it. The image fields describe input 0 and are
// read only when there are one to 1 + kMaxOptionInputs inputs; options, the
// inputs after it.
struct CallDescription {
    int inputCount;
    int outputCount;  // as asked for
    ArgumentClass imageClass;  // Unknown for objects (confirmedClass)
    const char* className;     // the host's name for the image's class
    bool sparse;
    bool complex;
    // As the host reports them (unsigned counts), converted to double.
    double dimensionCount;
    double rows;
    double columns;  // the product of every dimension after the first
    OptionInput options[kMaxOptionInputs];
};

// What an accepted call asks for.
struct AcceptedCall {
    ImageClass imageClass;
    bool countsOnly;            // counts = F(img, 'counts')
    bool omitNan;               // 'omitnan'
    const double* wholeCounts;  // F(piece, counts): the whole's counts; null otherwise
};

// An identifier and a message, for the host's error or warning call.
struct CallMessage {
    char identifier[64];  // "Vesk:nargin"
    char message[1024];   // cut short, never overrun, if a class name is absurdly long
};

// True, with *refusal filled, when the call is not one real, full, 2-D matrix
// of a class image_classes.h lists, of fewer than 2^31 elements, followed by
// the options 'counts' and 'omitnan' (any case, each at most once) or the
// counts of a whole (a real, full double vector of kGreyLevels whole numbers
// of at least 0 totalling at most kMaxWholeElements), with at most two
// outputs asked for (one with 'counts'). The checks run in this order:
// inputs, options, outputs, class, sparse, complex, dimensions, size, counts.
// False, with *accepted set, for a call to run.
bool refuseCall(const CallRules& rules, const CallDescription& call, AcceptedCall* accepted,
                CallMessage* refusal);

// The refusal of a piece that holds pieceCount elements at `level`, where
// the whole's counts hold only wholeCount: it cannot be part of that whole.
void pieceBeyondWholeMessage(const CallRules& rules, int32_t level, int32_t pieceCount,
                             double wholeCount, CallMessage* refusal);

// The refusal of a call the process had not the memory for (Octave-native
// functions; in MATLAB the host's own out-of-memory error ends the call):
// "Vesk:outOfMemory", with the image's size and class, what the call needed
// for the map and for scratch, and what needs less.
void outOfMemoryMessage(const CallRules& rules, const CallDescription& call, double mapBytes,
                        double scratchBytes, CallMessage* refusal);

// A warning about a valid image that almost surely is on the other
// function's scale, given when the kernel's histogram and then the values
// say so. The message reads: "<name> takes <domain>, but every value of this
// <class> image <finding>. <advice> To silence this warning:
// warning('off', '<id>')."
struct ScaleWarning {
    const char* reason;  // "intensityScale": the identifier after "Vesk:"
    bool (*valuesConfirm)(ImageClass imageClass, const void* input, int32_t elementCount);
    const char* finding;
    const char* advice;
    // The advice above holds for values up to 255; for larger ones the
    // function's RangeAdvice gives the one that fits the range found.
    bool adviceFitsRange;
};

// The calls that bring data of a common bit depth held in floating point
// onto a function's scale, and how to rescale data of any other range:
// "<rescaleLeadIn>(img - LO) / RANGE)".
struct BitDepthAdvice {
    double largest;      // 255, 4095, 65535: the data's largest value
    const char* depth;   // "12-bit data (0..4095)"
    const char* call;    // "Vesk(uint16(16 * img))"
};

enum { kMaxBitDepthAdvice = 3 };

struct RangeAdvice {
    BitDepthAdvice depths[kMaxBitDepthAdvice];  // ascending; unused entries have no call
    const char* rescaleLeadIn;                  // "Vesk(255 * "
};

void scaleWarningMessage(const CallRules& rules, const ScaleWarning& warning,
                         const RangeAdvice& rangeAdvice, const char* className,
                         const ValueSurvey& survey, CallMessage* message);

// The warning for NaN elements counted at level 0 (no 'omitnan').
void nanElementsMessage(const CallRules& rules, const char* className, int64_t nanCount,
                        CallMessage* message);

// The warning for values the rule clamps onto 0..255.
void outOfRangeMessage(const CallRules& rules, const RangeAdvice& rangeAdvice,
                       const char* className, const ValueSurvey& survey, CallMessage* message);

}  // namespace vesk

#endif
