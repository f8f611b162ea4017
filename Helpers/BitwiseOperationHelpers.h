#pragma once

#include <cstdint>
#include <string>

namespace ZAV {

// Bit arithmetic for scripts, whose numbers have none: signed 32-bit operands and results that
// wrap in two's complement, defined for every input. Shift counts are taken modulo 32 (only the
// lowest five bits count), and ">>" is arithmetic, so a negative value stays negative.

// "&", "|", "^", ">>" or "<<"; any other operator text throws CZAVException
// "Operand <text> is not supported.".
int32_t PerformBinaryBitwiseOperation(int32_t a, const std::string& operation, int32_t b);

// "~"; any other operator text throws as above.
int32_t PerformUnaryBitwiseOperation(const std::string& operation, int32_t a);

} // namespace ZAV
