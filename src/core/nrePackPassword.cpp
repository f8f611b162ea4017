#include "core/nrePackPassword.h"

#include <string_view>

namespace {

// The build passes the value as hexadecimal digits, so no character of it needs quoting on a
// compiler command line and the text does not stand in the program as it is.
constexpr std::string_view kPasswordHex = ZAV_PACK_PASSWORD_HEX;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

} // namespace

std::string NRE_BuildPackPassword()
{
    std::string password;
    password.reserve(kPasswordHex.size() / 2);
    for (size_t i = 0; i + 1 < kPasswordHex.size(); i += 2) {
        password.push_back(static_cast<char>(HexDigit(kPasswordHex[i]) * 16 + HexDigit(kPasswordHex[i + 1])));
    }
    return password;
}
