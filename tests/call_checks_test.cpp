// The host-neutral checks both gateways (MEX and Octave-native) run: every
// refusal's identifier and its message, and the scale warnings' texts, word
// for word and digit for digit as the printf formats the MEX gateway used
// before the checks were shared would have written them.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>

#include "call_checks.h"
#include "case_tables.h"
#include "vesk_function.h"

using namespace vesk;

namespace {

// Vesk's own rules, as its gateways pass them.
const CallRules& kRules = kVeskFunction.rules;

// ArgumentClass follows the order of MATLAB's class identifiers.
ArgumentClass argumentClassOf(mxClassID classId)
{
    // Checks that the two enums agree at three members; the cast below relies on their values
    // matching member for member.
    static_assert((int)ArgumentClass::Int8 == (int)mxINT8_CLASS &&
                      (int)ArgumentClass::Uint64 == (int)mxUINT64_CLASS &&
                      (int)ArgumentClass::Function == (int)mxFUNCTION_CLASS,
                  "ArgumentClass in the order of mxClassID");
    return (ArgumentClass)classId;
}

// One real, full, 2-D double matrix of rows x columns, asked for two outputs.
CallDescription valid(double rows, double columns)
{
    // Starts from all-zero fields, so sparse, complex and the option slots stay off or empty
    // unless a case sets them. The dimensions are doubles, so a case can describe sizes that no
    // integer type holds, such as 2^64.
    CallDescription call = {};
    call.inputCount = 1;
    call.outputCount = 2;
    call.imageClass = ArgumentClass::Double;
    call.className = "double";
    call.dimensionCount = 2.0;
    call.rows = rows;
    call.columns = columns;
    return call;
}

// A 4 x 4 matrix of the given class, name and dimension count, with the rest as valid sets it; the
// class name is the text that refusals quote.
CallDescription ofClass(ArgumentClass argumentClass, const char* className, double dimensions = 2)
{
    CallDescription call = valid(4, 4);
    call.imageClass = argumentClass;
    call.className = className;
    call.dimensionCount = dimensions;
    return call;
}

// Formats with the gateway's printf format into a 4096-character buffer and returns it as a
// string, so each expected message is built from the same format string.
template <typename... Arguments>
std::string printed(const char* format, Arguments... arguments)
{
    std::vector<char> text(4096);
    snprintf(text.data(), text.size(), format, arguments...);
    return text.data();
}

// One refusal case: the call to check, the reason that follows "Vesk:" in the identifier, and the
// exact message expected.
struct Case {
    std::string what;
    CallDescription call;
    const char* reason;
    std::string message;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

// Applies a captureless lambda, converted to a function pointer, to a copy of the call, so a case
// can change one field inline.
CallDescription with(CallDescription call, void (*change)(CallDescription&))
{
    change(call);
    return call;
}

// The refusal text for a wrong input count; %d prints the count as given, negative counts
// included.
std::string inputCountMessage(int count)
{
    return printed("Vesk takes a greyscale image and at most two more inputs, but was given %d. "
                   "Call it as [map, dist] = Vesk(img), counts = Vesk(img, 'counts') or "
                   "[map, dist] = Vesk(piece, counts), each also with 'omitnan'.",
                   count);
}

// %.0f prints each dimension as a whole number with all its digits, so 2^64 appears as
// 18446744073709551616 rather than in exponent form.
std::string sizeMessage(double rows, double columns)
{
    return printed("%s handles at most 2147483647 (2^31 - 1) elements, each dimension below "
                   "2^31, but the image is %.0f x %.0f. Process it in pieces of fewer elements "
                   "against the counts of the whole: sum counts = Vesk(piece, 'counts') over all "
                   "its pieces, then Vesk(piece, counts) gives each piece's part of the whole "
                   "image's map.",
                   "Vesk", rows, columns);
}

// The lead-in and the grey conversion vary by class: an int16 colour image is shown
// rgb2gray(im2uint16(img)), and a logical one any(img, 3).
std::string dimensionsMessage(double count, const char* leadIn = "Convert a colour image to grey first, for example",
                              const char* toGrey = "rgb2gray(img)")
{
    return printed("Vesk needs a 2-D greyscale image, but the input has %.0f dimensions. "
                   "%s Vesk(%s), or pass one channel, Vesk(img(:,:,1)). "
                   "For a volume or a stack of slices: one map over all slices is "
                   "reshape(Vesk(img(:, :)), size(img)); one map per slice is Vesk(img(:, :, k)) "
                   "for each k, or, to compare the slices, each slice against the counts of all: "
                   "counts = Vesk(img(:, :), 'counts'), then Vesk(img(:, :, k), counts).",
                   count, leadIn, toGrey);
}

// With colour set, the message gains a sentence about the extra dimensions; the accepted-classes
// sentence and the rules' domain come from the shared tables, so the expected text follows them.
std::string integerClassMessage(const char* className, const char* conversion, bool colour)
{
    return printed("%s takes images of class %s, "
                   "but the image is of class %s. Convert it to %s first: %s maps the whole "
                   "%s range onto them, or %s(double(img)) if its values already are %s.%s",
                   "Vesk", test_support::kAcceptedClassesSentence, className, kRules.domain,
                   conversion, className, "Vesk", kRules.domain,
                   colour ? " It also has more than two dimensions: pass one channel, "
                            "img(:,:,1), or convert a colour image to grey after converting "
                            "its class."
                          : "");
}

// Used for values of a known non-numeric class, such as char or cell.
std::string otherClassMessage(const char* className)
{
    return printed("%s needs a numeric image matrix, but the input is of class %s. "
                   "Pass the image itself, for example %s(imread(filename)) for a "
                   "greyscale image file.",
                   "Vesk", className, "Vesk");
}

// Used for values whose class cannot be confirmed as numeric, including values named like a
// numeric class that the host does not confirm.
std::string objectMessage(const char* className)
{
    return printed("%s needs a numeric image matrix, but the input is an object of class %s "
                   "(or another value that is no numeric or logical array). Pass the numeric "
                   "image itself, for example %s(double(obj)) where its class defines double, "
                   "or %s(imread(filename)) for a greyscale image file.",
                   "Vesk", className, "Vesk", "Vesk");
}

// Non-finite counts for the value refusals.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// valid(2, 2) with the option texts given after the image.
CallDescription withTexts(std::initializer_list<const char*> texts, int outputs = 2)
{
    // Each text goes into the next option slot. The image is input 1, so the first text goes to
    // options[0] and becomes input 2. textCut records that snprintf had to shorten the text; the
    // refusal then shows the kept part followed by "...", as LongOption expects.
    CallDescription call = valid(2, 2);
    call.outputCount = outputs;
    for (const char* text : texts) {
        OptionInput& option = call.options[call.inputCount++ - 1];
        option.isText = true;
        snprintf(option.text, sizeof option.text, "%s", text);
        option.textCut = strlen(text) >= sizeof option.text;
        option.className = "char";
    }
    return call;
}

// Counts of a whole as the gateways describe them: a double 256 x 1 vector
// whose elements are read only when it is real, full and of 256 elements.
OptionInput countsInput(const std::vector<double>* values, double rows = 256, double columns = 1,
                        ArgumentClass argumentClass = ArgumentClass::Double,
                        const char* className = "double")
{
    // The values pointer is set only for a double of exactly 256 elements, so every other shape or
    // class is described without readable elements and must be refused on its description alone.
    OptionInput option = {};
    option.argumentClass = argumentClass;
    option.className = className;
    option.dimensionCount = 2;
    option.rows = rows;
    option.columns = columns;
    if (values != nullptr && argumentClass == ArgumentClass::Double && rows * columns == 256)
        option.values = values->data();
    return option;
}

// Copies each option into the next slot, as withTexts does, so the first option becomes input 2.
CallDescription withOptions(std::initializer_list<OptionInput> options)
{
    CallDescription call = valid(2, 2);
    for (const OptionInput& option : options)
        call.options[call.inputCount++ - 1] = option;
    return call;
}

// 256 counts, all 1 but `level`, which holds `value`.
const std::vector<double>* countsWith(int level, double value)
{
    // Keeps 64 vectors in a ring, so a returned pointer stays valid and unchanged until 64 more
    // calls have been made.
    static std::vector<std::vector<double>> kept(64);
    static size_t used = 0;
    std::vector<double>& counts = kept[used++ % kept.size()];
    // Example: countsWith(3, NaN) gives 255 ones and NaN at index 3, which is reported as level 3,
    // element 4.
    counts.assign(256, 1.0);
    counts[(size_t)level] = value;
    return &counts;
}

// `what` names the class and shape, for example "double array of 255 x 1".
std::string countsTypeMessage(const char* what)
{
    return printed("Vesk needs the counts of a whole as a real, full double vector of 256 "
                   "elements, one per grey level (Vesk(piece, 'counts') of every piece, summed), "
                   "but input 2 is a %s.",
                   what);
}

// Levels count from 0 and elements from 1, so level 3 is element 4.
std::string countsValueMessage(int level, const char* value)
{
    return printed("Vesk needs counts that are whole numbers of at least 0, but the count of "
                   "grey level %d (element %d) is %s.",
                   level, level + 1, value);
}

// The input number counts the image as input 1, so the first option is input 2.
const char* const kUnknownOption =
    "Vesk takes the options 'counts' and 'omitnan' after the image, but input %d is '%s'.";

// Every case here is a call the checks must refuse, paired with the reason and message expected.
std::vector<Case> cases()
{
    // 2^31 is one past the largest accepted dimension, 2^31 - 1; 2^64 and the largest finite
    // double are held exactly as doubles.
    const double twoTo31 = 2147483648.0, twoTo64 = 18446744073709551616.0;
    const double largestDouble = 1.7976931348623157e308;
    // 46341^2 = 2147488281 exceeds 2^31 - 1 = 2147483647, while 46340^2 = 2147395600 is accepted
    // further down. 2^31 rows are refused even with 0 columns. The counts-total case holds 255
    // ones plus 35322350018592 - 254, which sums to 35322350018593, one past the limit. INT_MIN is
    // written -2147483647 - 1 because 2147483648 is no int literal.
    std::vector<Case> cases = {
        {"NoInput", with(valid(0, 0), [](CallDescription& c) { c.inputCount = 0; }), "nargin",
         inputCountMessage(0)},
        {"FourInputs", with(valid(2, 2), [](CallDescription& c) { c.inputCount = 4; }), "nargin",
         inputCountMessage(4)},
        {"NegativeInputs",
         with(valid(2, 2), [](CallDescription& c) { c.inputCount = -2147483647 - 1; }), "nargin",
         inputCountMessage(-2147483647 - 1)},
        {"ThreeOutputs", with(valid(2, 2), [](CallDescription& c) { c.outputCount = 3; }),
         "nargout",
         printed("%s returns at most two outputs, %s, but %d were asked for.", "Vesk",
                 "[map, dist]", 3)},
        {"ManyOutputs", with(valid(2, 2), [](CallDescription& c) { c.outputCount = 2147483647; }),
         "nargout",
         printed("%s returns at most two outputs, %s, but %d were asked for.", "Vesk",
                 "[map, dist]", 2147483647)},
        {"Char", ofClass(ArgumentClass::Char, "char"), "unsupportedClass", otherClassMessage("char")},
        {"Cell", ofClass(ArgumentClass::Cell, "cell", 3), "unsupportedClass",
         otherClassMessage("cell")},
        {"Object", ofClass(ArgumentClass::Unknown, "containers.Map"), "unsupportedClass",
         objectMessage("containers.Map")},
        {"ObjectNamedUint8", ofClass(confirmedClass(ArgumentClass::Uint8, false), "uint8"),
         "unsupportedClass", objectMessage("uint8")},
        {"SparseComplex", with(valid(2, 2), [](CallDescription& c) { c.sparse = c.complex = true; }),
         "sparse",
         printed("%s needs a full matrix, but the image is sparse. Pass full(img) instead.", "Vesk")},
        {"Complex", with(valid(2, 2), [](CallDescription& c) { c.complex = true; }), "complex",
         printed("%s needs a real matrix, but the image is complex. "
                 "Pass real(img) or abs(img) instead.",
                 "Vesk")},
        {"ThreeDimensions", ofClass(ArgumentClass::Double, "double", 3), "notMatrix",
         dimensionsMessage(3)},
        {"Uint8Colour", ofClass(ArgumentClass::Uint8, "uint8", 3), "notMatrix", dimensionsMessage(3)},
        {"Int16Colour", ofClass(ArgumentClass::Int16, "int16", 3), "notMatrix",
         dimensionsMessage(3, "Convert a colour image to grey first, for example",
                           "rgb2gray(im2uint16(img))")},
        {"LogicalColour", ofClass(ArgumentClass::Logical, "logical", 4), "notMatrix",
         dimensionsMessage(4, "For a binary colour image pass", "any(img, 3)")},
        {"TwoTo64Dimensions", ofClass(ArgumentClass::Single, "single", twoTo64), "notMatrix",
         dimensionsMessage(twoTo64)},
        {"RowsOf2To31", valid(twoTo31, 0), "tooLarge", sizeMessage(twoTo31, 0)},
        {"ProductPast2To31", valid(46341, 46341), "tooLarge", sizeMessage(46341, 46341)},
        {"RowsOf2To53", valid(9007199254740992.0, 1), "tooLarge", sizeMessage(9007199254740992.0, 1)},
        {"ColumnsOf2To63", valid(0, 9223372036854775808.0), "tooLarge",
         sizeMessage(0, 9223372036854775808.0)},
        {"RowsOf2To64", valid(twoTo64, 3), "tooLarge", sizeMessage(twoTo64, 3)},
        {"ColumnsBeyond2To64", valid(1, 3.0 * 1099511627776.0 * twoTo64), "tooLarge",
         sizeMessage(1, 3.0 * 1099511627776.0 * twoTo64)},
        {"LargestDouble", valid(largestDouble, largestDouble), "tooLarge",
         sizeMessage(largestDouble, largestDouble)},
        // Options and the counts of a whole.
        {"UnknownOption", withTexts({"omitNaNs"}), "option", printed(kUnknownOption, 2, "omitNaNs")},
        {"UnknownSecondOption", withTexts({"counts", "all"}), "option",
         printed(kUnknownOption, 3, "all")},
        {"LongOption", withTexts({"countscountscountscountscountscounts"}), "option",
         printed(kUnknownOption, 2, "countscountscountscountscountsc...")},
        {"OptionTwice", withTexts({"omitnan", "OmitNaN"}), "option",
         "Vesk was given the option 'omitnan' twice. Pass each option once."},
        {"CountsTwice", withTexts({"counts", "COUNTS"}, 1), "option",
         "Vesk was given the option 'counts' twice. Pass each option once."},
        {"CountsWithCounts",
         with(withOptions({countsInput(countsWith(0, 1))}),
              [](CallDescription& c) {
                  // Turns the second slot into the text "counts" after a numeric counts vector, so
                  // the call asks for counts both ways at once.
                  c.options[1].isText = true;
                  snprintf(c.options[1].text, sizeof c.options[1].text, "counts");
                  c.inputCount = 3;
              }),
         "option",
         "Vesk takes either 'counts', to count the levels of an image, or the counts of a whole, "
         "to map a piece of it, not both."},
        {"TwoCountsVectors",
         withOptions({countsInput(countsWith(0, 1)), countsInput(countsWith(0, 1))}), "option",
         "Vesk takes the counts of one whole, but input 2 and input 3 are both numeric. Sum the "
         "counts of all the pieces into one vector."},
        {"CellOption",
         withOptions({countsInput(nullptr, 1, 1, ArgumentClass::Cell, "cell")}), "option",
         "Vesk takes after the image the options 'counts' and 'omitnan' or the counts of a whole "
         "(a double vector of 256 elements), but input 2 is of class cell."},
        {"CountsWithTwoOutputs", withTexts({"counts"}, 2), "nargout",
         "Vesk returns one output with 'counts', the counts, but 2 were asked for."},
        {"CountsOfUint32", withOptions({countsInput(nullptr, 256, 1, ArgumentClass::Uint32, "uint32")}),
         "countsType", countsTypeMessage("uint32 array of 256 x 1")},
        {"CountsOf255", withOptions({countsInput(nullptr, 255, 1)}), "countsType",
         countsTypeMessage("double array of 255 x 1")},
        {"CountsNoVector", withOptions({countsInput(nullptr, 16, 16)}), "countsType",
         countsTypeMessage("double array of 16 x 16")},
        {"CountsSparse",
         with(withOptions({countsInput(nullptr, 1, 256)}),
              [](CallDescription& c) {
                  // The counts are flagged sparse and carry no elements, so their 1 x 256 shape
                  // alone does not make them readable.
                  c.options[0].sparse = true;
                  c.options[0].values = nullptr;
              }),
         "countsType", countsTypeMessage("sparse double array of 1 x 256")},
        {"CountNaN", withOptions({countsInput(countsWith(3, kNaN))}), "countsValue",
         countsValueMessage(3, "NaN")},
        {"CountInf", withOptions({countsInput(countsWith(255, kInf))}), "countsValue",
         countsValueMessage(255, "Inf")},
        {"CountNegative", withOptions({countsInput(countsWith(0, -2))}), "countsValue",
         countsValueMessage(0, "-2")},
        {"CountNegativeFraction", withOptions({countsInput(countsWith(7, -0.5))}), "countsValue",
         countsValueMessage(7, "-0.5")},
        {"CountFraction", withOptions({countsInput(countsWith(100, 2.25))}), "countsValue",
         countsValueMessage(100, "2.25")},
        {"CountsTotalBeyondExact", withOptions({countsInput(countsWith(9, 35322350018592.0 - 254))}),
         "countsTotal",
         "Vesk takes wholes of at most 35322350018592 elements, so that every contrast stays an "
         "exact whole number in a double, but the counts total 35322350018593."},
    };
    // Every refused integer class, alone and in colour (3 and 4 dimensions),
    // with the advice written in the test tables.
    for (const test_support::RefusedIntegerClass& refused : test_support::refusedIntegerClasses()) {
        // Maps the host class ID through the shared enum order.
        const ArgumentClass argumentClass = argumentClassOf(refused.classId);
        const char* name = refused.name;
        // Each refused integer class gives three cases: its own name in 2-D, name + "Colour" in
        // 3-D and name + "Colour4D" in 4-D. All are refused for the class, and the colour ones
        // carry the extra sentence.
        cases.push_back({refused.caseName, ofClass(argumentClass, name), "unsupportedClass",
                         integerClassMessage(name, refused.veskAdvice, false)});
        for (double dimensions : {3, 4})
            cases.push_back({std::string(refused.caseName) + "Colour" +
                                 (dimensions == 4 ? "4D" : ""),
                             ofClass(argumentClass, name, dimensions), "unsupportedClass",
                             integerClassMessage(name, refused.veskAdvice, true)});
    }
    return cases;
}

}  // namespace

// Value-parameterised fixture over the Case table.
class CallChecks : public ::testing::TestWithParam<Case> {};

TEST_P(CallChecks, RefuseWithTheMessageOfTheMexGateway)
{
    AcceptedCall accepted;
    CallMessage refusal;
    // refuseCall returns true when it refuses and fills in the refusal's identifier and message;
    // the accepted output is not inspected here.
    ASSERT_TRUE(refuseCall(kRules, GetParam().call, &accepted, &refusal));
    EXPECT_EQ(std::string(refusal.identifier), std::string("Vesk:") + GetParam().reason);
    EXPECT_EQ(std::string(refusal.message), GetParam().message);
}

// Names each instance by its description, which googletest requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, CallChecks, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.what);
                         });

TEST(CallChecks, AcceptEveryImageClassTheLargestImagesAndUpToTwoOutputs)
{
    AcceptedCall accepted;
    CallMessage refusal;
    // 2^31 - 1, the largest accepted dimension and element count.
    const double most = 2147483647.0;
    // Shapes at the limits: 2^31 - 1 in one dimension, 0 x (2^31 - 1), 0 x 0, and 46340 x 46340 =
    // 2147395600 elements.
    for (const CallDescription& call :
         {valid(most, 1), valid(1, most), valid(0, most), valid(0, 0), valid(46340, 46340)})
        EXPECT_FALSE(refuseCall(kRules, call, &accepted, &refusal)) << refusal.message;
    // Output counts from -1 to 2 are all accepted.
    for (int outputs : {-1, 0, 1, 2}) {
        CallDescription call = valid(3, 4);
        call.outputCount = outputs;
        EXPECT_FALSE(refuseCall(kRules, call, &accepted, &refusal)) << refusal.message;
    }
    // Every class of the table, by its host class.
    const struct {
        ArgumentClass argumentClass;
        ImageClass imageClass;
    } classes[] = {
#define VESK_ACCEPTED(Enum, name, Element, levelBytes, hostClass, ...) \
    {argumentClassOf(hostClass), ImageClass::Enum},
        VESK_IMAGE_CLASSES(VESK_ACCEPTED)
#undef VESK_ACCEPTED
    };
    for (const auto& a : classes) {
        // "any" is passed as the class name; acceptance is expected to go by the class ID.
        EXPECT_FALSE(refuseCall(kRules, ofClass(a.argumentClass, "any"), &accepted, &refusal))
            << refusal.message;
        // The accepted call reports the image class the plug-in will run on.
        EXPECT_EQ(accepted.imageClass, a.imageClass);
    }
}

// The options and the counts of a whole a call may pass, in any case and
// order, and what the accepted call then asks for.
TEST(CallChecks, AcceptOptionsAndTheCountsOfAWhole)
{
    AcceptedCall accepted;
    CallMessage refusal;
    // countsOnly follows the 'counts' text, omitNan follows 'omitnan' in any letter case, and
    // wholeCounts follows a numeric counts vector. The largest-total row holds 255 ones plus
    // 35322350018592 - 255, summing exactly to the limit, and -0 passes as a whole number of at
    // least 0.
    const struct {
        const char* what;
        CallDescription call;
        bool countsOnly, omitNan, wholeCounts;
    } calls[] = {
        {"counts", withTexts({"counts"}, 1), true, false, false},
        {"Counts omitnan", withTexts({"Counts", "omitnan"}, 0), true, true, false},
        {"OMITNAN", withTexts({"OMITNAN"}), false, true, false},
        {"whole", withOptions({countsInput(countsWith(0, 0))}), false, false, true},
        {"row of counts at the largest total",
         withOptions({countsInput(countsWith(9, 35322350018592.0 - 255), 1, 256)}), false, false,
         true},
        {"-0 counts", withOptions({countsInput(countsWith(4, -0.0))}), false, false, true},
    };
    for (const auto& c : calls) {
        ASSERT_FALSE(refuseCall(kRules, c.call, &accepted, &refusal)) << c.what << ": " << refusal.message;
        EXPECT_EQ(accepted.countsOnly, c.countsOnly) << c.what;
        EXPECT_EQ(accepted.omitNan, c.omitNan) << c.what;
        EXPECT_EQ(accepted.wholeCounts != nullptr, c.wholeCounts) << c.what;
    }
    // A counts vector as input 2 and 'omitnan' as input 3, with the text option taken from a
    // withTexts call.
    CallDescription both = withOptions({countsInput(countsWith(1, 5))});
    both.options[1] = withTexts({"omitnan"}).options[0];
    both.inputCount = 3;
    ASSERT_FALSE(refuseCall(kRules, both, &accepted, &refusal)) << refusal.message;
    EXPECT_TRUE(accepted.omitNan);
    // The accepted call points at the caller's counts array itself, the same values pointer,
    // rather than at a copy.
    EXPECT_EQ(accepted.wholeCounts, both.options[0].values);
}

TEST(CallChecks, ScaleWarningReadsAsTheMexGatewayWroteIt)
{
    // A finding that every value lies in 0..1; only the reason, finding and advice of this warning
    // appear in the expected text.
    const ScaleWarning warning = {"intensityScale", nullptr, "lies in 0..1, so it all falls",
                                  "For intensities 0..1 use Vesk2(img).", false};
    CallMessage message;
    // A survey with nothing outside the domain, so the expected text says nothing about values
    // outside.
    const ValueSurvey noneOutside = {0, 0, 0.0, 0.0};
    scaleWarningMessage(kRules, warning, kVeskFunction.rangeAdvice, "single", noneOutside,
                        &message);
    EXPECT_EQ(std::string(message.identifier), "Vesk:intensityScale");
    // The message joins the rules' domain, the class name, the finding and the advice, and ends
    // with the warning('off', ...) call for the same identifier.
    EXPECT_EQ(std::string(message.message),
              printed("%s takes %s, but every value of this %s image %s. %s "
                      "To silence this warning: warning('off', '%s').",
                      "Vesk", kRules.domain, "single", warning.finding, warning.advice,
                      "Vesk:intensityScale"));
}

// A class name longer than the message buffer is cut short, never overrun.
TEST(CallChecks, CutAnAbsurdlyLongClassNameShort)
{
    // 5000 characters, longer than the refusal's message buffer.
    const std::string longName(5000, 'x');
    AcceptedCall accepted;
    CallMessage refusal;
    ASSERT_TRUE(refuseCall(kRules, ofClass(ArgumentClass::Unknown, longName.c_str()), &accepted,
                           &refusal));
    const std::string message(refusal.message);
    // The message fills the buffer exactly, leaving room for the terminating null, and matches the
    // start of the full text.
    EXPECT_EQ(message.size(), sizeof refusal.message - 1);
    EXPECT_EQ(message, objectMessage(longName.c_str()).substr(0, message.size()));
}

// A value named like a numeric or logical class that the host does not call
// one is an object, never read as an array of that class.
TEST(CallChecks, ConfirmANumericClassOnlyWhenTheHostDoes)
{
    // Each numeric and logical class is kept when the host confirms it and becomes Unknown when
    // the host does not.
    const ArgumentClass numeric[] = {ArgumentClass::Double, ArgumentClass::Single,
                                     ArgumentClass::Logical, ArgumentClass::Int8,
                                     ArgumentClass::Uint8,  ArgumentClass::Int16,
                                     ArgumentClass::Uint16, ArgumentClass::Int32,
                                     ArgumentClass::Uint32, ArgumentClass::Int64,
                                     ArgumentClass::Uint64};
    for (ArgumentClass named : numeric) {
        EXPECT_EQ(confirmedClass(named, true), named);
        EXPECT_EQ(confirmedClass(named, false), ArgumentClass::Unknown);
    }
    // Classes that are not numeric pass through unconfirmed, unchanged.
    const ArgumentClass others[] = {ArgumentClass::Unknown, ArgumentClass::Cell,
                                    ArgumentClass::Struct,  ArgumentClass::Char,
                                    ArgumentClass::Void,    ArgumentClass::Function};
    for (ArgumentClass named : others)
        EXPECT_EQ(confirmedClass(named, false), named);
}
