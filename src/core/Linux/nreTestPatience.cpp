/*
 * Reads a wait override from the environment, used only when it parses as a positive whole number
 * of milliseconds.
 */
#include "core/Linux/nreTestPatience.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

std::chrono::milliseconds nrePatienceShortenedBy(const char* variable, std::chrono::milliseconds patience)
{
    const char* asked = std::getenv(variable);
    if (asked == nullptr)
        return patience;
    int milliseconds = 0;
    const char* end = asked + std::strlen(asked);
    const auto [last, error] = std::from_chars(asked, end, milliseconds);
    // "250" gives 250 ms; "0", "-5", "250ms", " 250" or a number too big for int keep `patience`.
    if (error == std::errc() && last == end && milliseconds > 0)
        return std::chrono::milliseconds(milliseconds);
    return patience;
}
