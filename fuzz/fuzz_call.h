// Turns a fuzzer's bytes into one host call of a plug-in: argument counts,
// the input's class, flags and shape, and its values, biased toward the
// values and shapes where a plug-in is most likely to go wrong: the edge
// values of each class the plug-ins take; then the inputs after the image:
// the options 'counts' and 'omitnan' in any letter case, texts and values
// that are no option, and counts of a whole (the image's own, the same with
// more at other levels, a level short, and counts of every wrong kind).
#ifndef VESK_FUZZ_FUZZ_CALL_H
#define VESK_FUZZ_FUZZ_CALL_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "case_tables.h"
#include "standin_host.h"

struct FuzzCall {
    std::vector<test_support::standin::InputMatrix> inputs;  // as many as nargin
    int outputCount = 2;                       // nargout
    // The reason the gateway must give ("nargin", "tooLarge", ...), or empty
    // when the call must succeed.
    std::string expectedRejection;
    // What the inputs after the image ask for, when they are a call's:
    bool countsOnly = false;          // 'counts'
    bool omitNan = false;             // 'omitnan'
    std::vector<double> wholeCounts;  // the counts of a whole (256), or empty
};

// False when the bytes describe a call that no host could make (a shape
// within the limits over a buffer too small for it); such inputs are skipped.
bool decodeFuzzCall(test_support::Plugin plugin, const uint8_t* data, size_t size, FuzzCall& call);

// The counts of the image's levels by the plug-in's rule on the image
// converted by its class's documented rule (reference.h), NaN left out when
// omitNan: what F(img, 'counts') must give.
std::vector<double> referenceCounts(test_support::Plugin plugin,
                                    const test_support::standin::InputMatrix& image, bool omitNan);

// The inputs of the same call without the counts of a whole: the image and
// 'omitnan' when the call has it.
std::vector<test_support::standin::InputMatrix> plainInputs(const FuzzCall& call);

// A text input, as a host makes a char row.
test_support::standin::InputMatrix textInput(const std::u16string& text);

// The largest total of a whole's counts the plug-ins take: floor(2^53 / 255).
const double kMaxWholeTotal = 35322350018592.0;

#endif
