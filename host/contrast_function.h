// One function as every gateway runs it: its messages, its second output, its
// kernel and its scale warning. Each plug-in defines one (vesk_function.h,
// vesk2_function.h); the MEX gateway and the Octave-native gateway both take
// it.
#ifndef VESK_HOST_CONTRAST_FUNCTION_H
#define VESK_HOST_CONTRAST_FUNCTION_H

#include <stdint.h>

#include "call_checks.h"
#include "image_class.h"

namespace vesk {

// A kernel: the call's image (or piece and whole's counts) and options,
// first output, second output (pointers to doubles, all 0.0), where the
// scratch comes from (image_class.h); what it found for the gateway to report
// (contrast_request.h).
typedef void (*ContrastKernel)(const ContrastRequest& request, double* firstOutput,
                               double* secondOutput, const ScratchAllocator& allocator,
                               ContrastFindings* findings);

// The counts of an image alone (kGreyLevels doubles), for F(img, 'counts').
typedef void (*CountKernel)(const ContrastRequest& request, double* counts,
                            const ScratchAllocator& allocator, ContrastFindings* findings);

struct ContrastFunction {
    CallRules rules;
    int secondOutputRows;  // rows of the second output (one column)
    ContrastKernel kernel;
    CountKernel countKernel;
    ScaleWarning scaleWarning;
    RangeAdvice rangeAdvice;
};

// The request an accepted call makes of the kernels.
inline ContrastRequest requestOfCall(const AcceptedCall& accepted, const void* input,
                                     int32_t rows, int32_t columns)
{
    return {accepted.imageClass, input, rows, columns, accepted.wholeCounts, accepted.omitNan};
}

// Every warning a call's findings give, in order, each at most once: NaN
// elements counted (without 'omitnan'), then the image on the other
// function's scale or, when that is not given, values the rule clamps.
// report(message) passes each to the host.
template <typename Report>
void reportFindings(const ContrastFunction& function, const AcceptedCall& accepted,
                    const ContrastRequest& request, const char* className,
                    const ContrastFindings& findings, Report report)
{
    CallMessage message;
    const ValueSurvey& survey = findings.survey;
    if (survey.nanCount != 0 && !accepted.omitNan) {
        nanElementsMessage(function.rules, className, survey.nanCount, &message);
        report(message);
    }
    const ScaleWarning& warning = function.scaleWarning;
    if (findings.scaleInDoubt &&
        warning.valuesConfirm(request.imageClass, request.input, request.rows * request.columns)) {
        scaleWarningMessage(function.rules, warning, function.rangeAdvice, className, survey,
                            &message);
        report(message);
    } else if (survey.clampedCount != 0) {
        outOfRangeMessage(function.rules, function.rangeAdvice, className, survey, &message);
        report(message);
    }
}

}  // namespace vesk

#endif
