#include "mex_gateway.h"

namespace vesk {

namespace {

ArgumentClass argumentClassOf(mxClassID classId)
{
    switch (classId) {
    case mxCELL_CLASS: return ArgumentClass::Cell;
    case mxSTRUCT_CLASS: return ArgumentClass::Struct;
    case mxLOGICAL_CLASS: return ArgumentClass::Logical;
    case mxCHAR_CLASS: return ArgumentClass::Char;
    case mxVOID_CLASS: return ArgumentClass::Void;
    case mxDOUBLE_CLASS: return ArgumentClass::Double;
    case mxSINGLE_CLASS: return ArgumentClass::Single;
    case mxINT8_CLASS: return ArgumentClass::Int8;
    case mxUINT8_CLASS: return ArgumentClass::Uint8;
    case mxINT16_CLASS: return ArgumentClass::Int16;
    case mxUINT16_CLASS: return ArgumentClass::Uint16;
    case mxINT32_CLASS: return ArgumentClass::Int32;
    case mxUINT32_CLASS: return ArgumentClass::Uint32;
    case mxINT64_CLASS: return ArgumentClass::Int64;
    case mxUINT64_CLASS: return ArgumentClass::Uint64;
    case mxFUNCTION_CLASS: return ArgumentClass::Function;
    default: return ArgumentClass::Unknown;
    }
}

// The class of an input, confirmed by the host (an object may carry a
// numeric class's name).
ArgumentClass classOfInput(const mxArray* input)
{
    return confirmedClass(argumentClassOf(mxGetClassID(input)),
                          mxIsNumeric(input) || mxIsLogical(input));
}

// An input after the image: its text, or what the checks need to know of the
// counts of a whole (their elements only when they are a real, full double
// array of kGreyLevels elements).
OptionInput describeOption(const mxArray* input)
{
    OptionInput option = {};
    option.className = mxGetClassName(input);
    option.rows = (double)mxGetM(input);
    option.columns = (double)mxGetN(input);
    option.dimensionCount = (double)mxGetNumberOfDimensions(input);
    if (mxGetClassID(input) == mxCHAR_CLASS) {
        option.isText = true;
        const mxChar* characters = static_cast<const mxChar*>(mxGetData(input));
        const double count = option.rows * option.columns;
        int k = 0;
        for (; k + 1 < kOptionTextLength && k < count; ++k)
            option.text[k] = characters[k] >= 32 && characters[k] < 127 ? (char)characters[k] : '?';
        option.text[k] = '\0';
        option.textCut = k < count;
        return option;
    }
    option.argumentClass = classOfInput(input);
    option.sparse = mxIsSparse(input);
    option.complex = mxIsComplex(input);
    if (option.argumentClass == ArgumentClass::Double && !option.sparse && !option.complex &&
        option.rows * option.columns == (double)kGreyLevels)
        option.values = mxGetPr(input);
    return option;
}

// The call in call_checks.h's terms. The inputs are looked at only when
// their number is one the functions take.
CallDescription describeCall(int outputCount, int inputCount, const mxArray* inputs[])
{
    CallDescription call = {};
    call.inputCount = inputCount;
    call.outputCount = outputCount;
    call.imageClass = ArgumentClass::Unknown;
    call.className = "";
    if (inputCount >= 1 && inputCount <= 1 + kMaxOptionInputs) {
        const mxArray* image = inputs[0];
        // The host says whether it is an array of numbers before any byte of
        // it is read: an object may carry a numeric class's name.
        call.imageClass = classOfInput(image);
        call.className = mxGetClassName(image);
        call.sparse = mxIsSparse(image);
        call.complex = mxIsComplex(image);
        call.dimensionCount = (double)mxGetNumberOfDimensions(image);
        call.rows = (double)mxGetM(image);
        call.columns = (double)mxGetN(image);
        for (int k = 1; k < inputCount; ++k)
            call.options[k - 1] = describeOption(inputs[k]);
    }
    return call;
}

void reportWarning(const CallMessage& message)
{
    mexWarnMsgIdAndTxt(message.identifier, "%s", message.message);
}

}  // namespace

void runMexGateway(const ContrastFunction& function, const ScratchAllocator& scratch,
                   int outputCount, mxArray* outputs[], int inputCount, const mxArray* inputs[])
{
    const CallDescription call = describeCall(outputCount, inputCount, inputs);
    AcceptedCall accepted;
    CallMessage refusal;
    if (refuseCall(function.rules, call, &accepted, &refusal))
        mexErrMsgIdAndTxt(refusal.identifier, "%s", refusal.message);

    // The checks above make both dimensions and their product fit 32 bits.
    const mxArray* image = inputs[0];
    const int32_t rows = (int32_t)mxGetM(image);
    const int32_t columns = (int32_t)mxGetN(image);
    const void* input = accepted.imageClass == ImageClass::Double
                            ? static_cast<const void*>(mxGetPr(image))
                            : mxGetData(image);
    const ContrastRequest request = requestOfCall(accepted, input, rows, columns);
    ContrastFindings findings;

    if (accepted.countsOnly) {
        mxArray* counts = mxCreateNumericMatrix(kGreyLevels, 1, mxDOUBLE_CLASS, mxREAL);
        outputs[0] = counts;
        function.countKernel(request, mxGetPr(counts), scratch, &findings);
    } else {
        mxArray* first = mxCreateNumericMatrix(rows, columns, mxDOUBLE_CLASS, mxREAL);
        mxArray* second =
            mxCreateNumericMatrix(function.secondOutputRows, 1, mxDOUBLE_CLASS, mxREAL);
        // The host provides one slot even when no output is asked for; a second
        // output that has no slot is the host's to reclaim.
        outputs[0] = first;
        if (outputCount >= 2)
            outputs[1] = second;
        function.kernel(request, mxGetPr(first), mxGetPr(second), scratch, &findings);
        if (findings.levelBeyondWhole >= 0) {
            pieceBeyondWholeMessage(function.rules, findings.levelBeyondWhole,
                                    findings.pieceCountBeyondWhole,
                                    accepted.wholeCounts[findings.levelBeyondWhole], &refusal);
            mexErrMsgIdAndTxt(refusal.identifier, "%s", refusal.message);
        }
    }
    reportFindings(function, accepted, request, call.className, findings, reportWarning);
}

}  // namespace vesk
