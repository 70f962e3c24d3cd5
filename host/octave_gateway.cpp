#include "octave_gateway.h"

#include <stdint.h>
#include <stdlib.h>

#include <new>
#include <string>

namespace vesk {

namespace {

// --- scratch --------------------------------------------------------------------
//
// The kernels take their scratch from allocateCallScratch and give it back to
// releaseCallScratch (Vesk) or leave it to the call (Vesk2). Each
// block carries a header that links it into the list of the running call;
// the call's ScratchScope releases whatever is still listed when the call
// ends, by return or by error.
//
// The list head is the one piece of static data: Octave runs compiled
// functions one at a time on its interpreter thread, and a call cannot start
// inside another (the kernels call nothing back). Every call starts it empty
// and leaves it as it found it (empty), so nothing survives a call.
//
// A level array of 32 MiB or more gets 2 MiB pages where the system gives
// them (adviseHugePages), as the map does.

struct alignas(16) ScratchBlock {  // what follows keeps malloc's 16-byte alignment
    ScratchBlock* previous;
    ScratchBlock* next;
};

ScratchBlock* callScratch = nullptr;

class ScratchScope {
public:
    ScratchScope() : outer_(callScratch) { callScratch = nullptr; }

    ~ScratchScope()
    {
        releaseAll();
        callScratch = outer_;
    }

    // Frees what the running call still holds.
    static void releaseAll()
    {
        while (callScratch != nullptr) {
            ScratchBlock* block = callScratch;
            callScratch = block->next;
            free(block);
        }
    }

    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;

private:
    ScratchBlock* outer_;
};

void* allocateCallScratch(size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(ScratchBlock))
        throw std::bad_alloc();
    ScratchBlock* block = static_cast<ScratchBlock*>(malloc(sizeof(ScratchBlock) + bytes));
    if (block == nullptr)
        throw std::bad_alloc();  // Octave reports it as out of memory and ends the call
    adviseHugePages(block, sizeof(ScratchBlock) + bytes);
    block->previous = nullptr;
    block->next = callScratch;
    if (callScratch != nullptr)
        callScratch->previous = block;
    callScratch = block;
    return block + 1;
}

void releaseCallScratch(void* pointer)
{
    if (pointer == nullptr)
        return;
    ScratchBlock* block = static_cast<ScratchBlock*>(pointer) - 1;
    if (block->previous != nullptr)
        block->previous->next = block->next;
    else
        callScratch = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    free(block);
}

const ScratchAllocator kCallScratch = {allocateCallScratch, releaseCallScratch};

// --- the call -------------------------------------------------------------------

// The class of an argument from its type: what Octave stores (a range, a
// diagonal or permutation matrix, a lazy index, an integer literal kept as an
// integer: each reads as the double matrix it stands for), never its class
// name, which an object may share with a numeric class. Everything without a
// built-in type of its own, objects of every name among them, is unknown.
ArgumentClass argumentClassOf(const octave_value& value)
{
    static const struct {
        builtin_type_t type;
        ArgumentClass argumentClass;
    } types[] = {
        {btyp_double, ArgumentClass::Double},  {btyp_complex, ArgumentClass::Double},
        {btyp_float, ArgumentClass::Single},   {btyp_float_complex, ArgumentClass::Single},
        {btyp_int8, ArgumentClass::Int8},      {btyp_uint8, ArgumentClass::Uint8},
        {btyp_int16, ArgumentClass::Int16},    {btyp_uint16, ArgumentClass::Uint16},
        {btyp_int32, ArgumentClass::Int32},    {btyp_uint32, ArgumentClass::Uint32},
        {btyp_int64, ArgumentClass::Int64},    {btyp_uint64, ArgumentClass::Uint64},
        {btyp_bool, ArgumentClass::Logical},   {btyp_char, ArgumentClass::Char},
        {btyp_struct, ArgumentClass::Struct},  {btyp_cell, ArgumentClass::Cell},
        {btyp_func_handle, ArgumentClass::Function},
    };
    const builtin_type_t type = value.builtin_type();
    for (const auto& t : types)
        if (type == t.type)
            return confirmedClass(t.argumentClass, value.isnumeric() || value.islogical());
    return ArgumentClass::Unknown;
}

// What the checks need of a value: its class name (kept in *className),
// shape and kind, as Octave's MEX layer reports them.
struct ValueShape {
    double dimensionCount;
    double rows;
    double columns;  // the product of every dimension after the first
};

ValueShape shapeOf(const octave_value& value)
{
    const dim_vector dimensions = value.dims();
    size_t columns = 1;
    for (int k = 1; k < dimensions.ndims(); ++k)
        columns *= (size_t)dimensions(k);
    return {(double)dimensions.ndims(), (double)(size_t)dimensions(0), (double)columns};
}

// An input after the image: its text (its characters in column order, as
// the MEX layer hands them on), or what the checks need of the counts of a
// whole, whose elements are kept in *counts when they are a real, full
// double array of kGreyLevels elements.
OptionInput describeOption(const octave_value& value, std::string* className, NDArray* counts)
{
    OptionInput option = {};
    *className = value.class_name();
    option.className = className->c_str();
    const ValueShape shape = shapeOf(value);
    option.dimensionCount = shape.dimensionCount;
    option.rows = shape.rows;
    option.columns = shape.columns;
    if (value.is_string()) {
        option.isText = true;
        const charNDArray characters = value.char_array_value();
        const octave_idx_type count = characters.numel();
        int k = 0;
        for (; k + 1 < kOptionTextLength && k < count; ++k) {
            const unsigned char c = (unsigned char)characters(k);
            option.text[k] = c >= 32 && c < 127 ? (char)c : '?';
        }
        option.text[k] = '\0';
        option.textCut = k < count;
        return option;
    }
    option.argumentClass = argumentClassOf(value);
    option.sparse = value.issparse();
    option.complex = value.iscomplex();
    if (option.argumentClass == ArgumentClass::Double && !option.sparse && !option.complex &&
        value.numel() == kGreyLevels) {
        *counts = value.array_value();
        option.values = counts->data();
    }
    return option;
}

// Where describeCall keeps what the description points into.
struct CallStorage {
    std::string className;
    std::string optionClassNames[kMaxOptionInputs];
    NDArray counts[kMaxOptionInputs];
};

// The call in call_checks.h's terms, each field as Octave's MEX layer reports
// it to the MEX gateway (mxGetClassName, ..., mxGetN; the class as
// mxGetClassID and mxIsNumeric give it for every value the MEX layer can
// pass), so that both builds refuse the same calls with the same words.
CallDescription describeCall(const octave_value_list& args, int nargout, CallStorage* storage)
{
    CallDescription call = {};
    call.inputCount = (int)args.length();
    call.outputCount = nargout;
    call.imageClass = ArgumentClass::Unknown;
    call.className = "";
    if (call.inputCount >= 1 && call.inputCount <= 1 + kMaxOptionInputs) {
        const octave_value& image = args(0);
        storage->className = image.class_name();
        call.imageClass = argumentClassOf(image);
        call.className = storage->className.c_str();
        call.sparse = image.issparse();
        call.complex = image.iscomplex();
        const ValueShape shape = shapeOf(image);
        call.dimensionCount = shape.dimensionCount;
        call.rows = shape.rows;
        call.columns = shape.columns;
        for (int k = 1; k < call.inputCount; ++k)
            call.options[k - 1] = describeOption(args(k), &storage->optionClassNames[k - 1],
                                                 &storage->counts[k - 1]);
    }
    return call;
}

// run(data) with the image's elements where they are (the typed array
// shares the matrix's data: nothing is copied, nothing written).
template <typename Run>
void withImageData(ImageClass imageClass, const octave_value& image, Run run)
{
    switch (imageClass) {
#define VESK_RUN_ON_CLASS(Enum, name, Element, levelBytes, hostClass, accessor, ...) \
    case ImageClass::Enum: {                                                       \
        const auto typed = image.accessor();                                       \
        run(static_cast<const void*>(typed.data()));                               \
        return;                                                                    \
    }
        VESK_IMAGE_CLASSES(VESK_RUN_ON_CLASS)
#undef VESK_RUN_ON_CLASS
    }
}

// The warnings of one call, given once the call has its outputs.
struct CallWarnings {
    CallMessage messages[2];
    int count = 0;
};

}  // namespace

octave_value_list runOctaveGateway(const ContrastFunction& function,
                                   const octave_value_list& args, int nargout)
{
    ScratchScope scratch;

    // Octave's MEX layer puts the function's name in front of every message a
    // MEX file gives; the same words here, whichever build Octave loads.
    const char* name = function.rules.functionName;
    CallStorage storage;
    const CallDescription call = describeCall(args, nargout, &storage);
    AcceptedCall accepted;
    CallMessage refusal;
    if (refuseCall(function.rules, call, &accepted, &refusal))
        error_with_id(refusal.identifier, "%s: %s", name, refusal.message);

    // The checks above make both dimensions and their product fit 32 bits.
    const dim_vector dimensions = args(0).dims();
    const int32_t rows = (int32_t)dimensions(0);
    const int32_t columns = (int32_t)dimensions(1);

    // The kernel writes every element of the map; the second output must
    // start at 0.0. Out of memory for either, for the kernel's scratch or for
    // the full matrix a range or a diagonal matrix stands for, the call ends
    // with nothing left allocated and a message that says what needs less.
    NDArray first;
    NDArray second;
    ContrastFindings findings = {};
    CallWarnings warnings;
    bool outOfMemory = false;
    try {
        withImageData(accepted.imageClass, args(0), [&](const void* input) {
            const ContrastRequest request = requestOfCall(accepted, input, rows, columns);
            if (accepted.countsOnly) {
                first = NDArray(dim_vector(kGreyLevels, 1), 0.0);
                function.countKernel(request, first.fortran_vec(), kCallScratch, &findings);
            } else {
                first = createUnclearedMatrix(rows, columns);
                second = NDArray(dim_vector(function.secondOutputRows, 1), 0.0);
                function.kernel(request, first.fortran_vec(), second.fortran_vec(), kCallScratch,
                                &findings);
            }
            if (findings.levelBeyondWhole < 0)
                reportFindings(function, accepted, request, call.className, findings,
                               [&](const CallMessage& message) {
                                   warnings.messages[warnings.count++] = message;
                               });
        });
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory) {
        first = NDArray();
        second = NDArray();
        ScratchScope::releaseAll();
        const int64_t elementCount = (int64_t)rows * columns;
        CallMessage message;
        outOfMemoryMessage(function.rules, call, (double)elementCount * sizeof(double),
                           (double)classScratchBytes(accepted.imageClass, elementCount), &message);
        error_with_id(message.identifier, "%s: %s", name, message.message);
    }
    if (findings.levelBeyondWhole >= 0) {
        pieceBeyondWholeMessage(function.rules, findings.levelBeyondWhole,
                                findings.pieceCountBeyondWhole,
                                accepted.wholeCounts[findings.levelBeyondWhole], &refusal);
        error_with_id(refusal.identifier, "%s: %s", name, refusal.message);
    }
    // Each may end the call as an error (warning('error', id)); the scratch
    // goes all the same.
    for (int k = 0; k < warnings.count; ++k)
        warning_with_id(warnings.messages[k].identifier, "%s: %s", name,
                        warnings.messages[k].message);

    octave_value_list outputs;
    outputs(0) = first;
    if (nargout >= 2)
        outputs(1) = second;
    return outputs;
}

}  // namespace vesk
