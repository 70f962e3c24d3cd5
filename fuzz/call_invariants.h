// What must hold after every call of a plug-in, whatever its input: the host
// contract, the ranges of the outputs, the distribution's own arithmetic, and
// agreement with the plain reference implementation. A breach aborts, so that
// the fuzzer records the input.
#ifndef VESK_FUZZ_CALL_INVARIANTS_H
#define VESK_FUZZ_CALL_INVARIANTS_H

#include <string>

#include "fuzz_call.h"
#include "standin_host.h"

enum class PluginKind { Absolute, Signed };  // Vesk, Vesk2

void checkCallInvariants(PluginKind plugin, const std::string& name, const FuzzCall& call,
                         const test_support::standin::CallReport& report);

// For a completed call on an image of a class other than double: the same
// call on the double image its conversion makes, which must give the same
// outputs and warnings, bit for bit.
bool needsDoubleCall(const FuzzCall& call, const test_support::standin::CallReport& report);
FuzzCall callOnConvertedImage(PluginKind plugin, const FuzzCall& call);

// For a completed call of a piece against exactly its own counts: the plain
// call on it (with 'omitnan' when the call has it), which must give the same
// outputs and warnings, bit for bit.
bool needsPlainCall(PluginKind plugin, const FuzzCall& call,
                    const test_support::standin::CallReport& report);
FuzzCall plainCall(const FuzzCall& call);

// other: what otherReport is, for the message ("the double call").
void checkSameOutputs(const char* other, const test_support::standin::CallReport& report,
                      const test_support::standin::CallReport& otherReport);

#endif
