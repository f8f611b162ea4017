/*
 * Turns resource names into pack keys: a name is lower-cased and its backslashes become forward
 * slashes, and the result is hashed into an identifier string under a fixed namespace. The
 * wide-string overload converts to UTF-8 first.
 */
#include "core/nrePackKey.h"

#include "Strings/StringUtils.h"

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>

namespace {

// The packs' own namespace identifier; changing it makes every existing pack unreadable.
constexpr boost::uuids::uuid kPackNamespace = {
    {0xb9, 0x00, 0xbf, 0x95, 0x46, 0xf2, 0x48, 0xf3, 0xbd, 0x51, 0x5a, 0xb8, 0x08, 0xf8, 0xd7, 0xe3}};

} // namespace

std::string NRE_NormalizePackName(std::string_view utf8Name)
{
    std::string normalized = ZAV::ToLowerUtf8(utf8Name);
    // Replacement runs after lower-casing, so "A\B" and "a/b" share one key.
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

std::string NRE_PackKeyOfNormalizedName(std::string_view normalizedName)
{
    const boost::uuids::name_generator_sha1 generator(kPackNamespace);
    return boost::uuids::to_string(generator(normalizedName.data(), normalizedName.size()));
}

std::string NRE_MakePackKey(std::string_view utf8Name)
{
    return NRE_PackKeyOfNormalizedName(NRE_NormalizePackName(utf8Name));
}

std::string NRE_MakePackKey(const std::wstring& name)
{
    return NRE_MakePackKey(ZAV::WideToUtf8(name));
}
