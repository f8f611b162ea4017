/*
 * Carries out script bitwise operators on 32-bit signed operands, throwing for unknown operator
 * text.
 */
#include "Helpers/BitwiseOperationHelpers.h"

#include "Helpers/Log.h"
#include "src/ZAVException.h"

#include <source_location>

namespace ZAV {

namespace {

constexpr const char* kBitwiseOperationHelpersModule = ZAV_LOG_MODULE("Helpers/BitwiseOperationHelpers");
constexpr uint32_t kShiftCountMask = 31;

// The default argument is evaluated at each call, so the reported line is that of the
// ThrowUnsupported call in the operator function.
[[noreturn]] void ThrowUnsupported(const std::string& operation,
                                   std::source_location where = std::source_location::current())
{
    throw CZAVException(LocatedText(kBitwiseOperationHelpersModule, static_cast<int>(where.line()),
                                    "Operand " + operation + " is not supported."));
}

uint32_t ShiftCount(int32_t b)
{
    // Only the low five bits count, e.g. 33 gives 1 and -1 gives 31.
    return static_cast<uint32_t>(b) & kShiftCountMask;
}

} // namespace

int32_t PerformUnaryBitwiseOperation(const std::string& operation, int32_t a)
{
    if (operation == "~")
        return ~a;
    // Never returns, so no return value is needed after it.
    ThrowUnsupported(operation);
}

int32_t PerformBinaryBitwiseOperation(int32_t a, const std::string& operation, int32_t b)
{
    if (operation == "&")
        return a & b;
    if (operation == "|")
        return a | b;
    if (operation == "^")
        return a ^ b;
    // Both shifts are defined for negative values since C++20: ">>" copies the sign bit in and
    // "<<" wraps like the unsigned shift.
    if (operation == ">>")
        return a >> ShiftCount(b);
    if (operation == "<<")
        return static_cast<int32_t>(static_cast<uint32_t>(a) << ShiftCount(b));
    ThrowUnsupported(operation);
}

} // namespace ZAV
