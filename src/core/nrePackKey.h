#pragma once

#include <string>
#include <string_view>

// Packs name every entry by the key of its resource path, so that the entry names reveal
// nothing of the paths; a pack's password reaches the ZIP layer as the key of that password.
//
// The key: the name lower-cased (Unicode simple mapping), every backslash turned into "/", then
// the name-based identifier (RFC 4122 version 5, SHA-1) of that text under the packs' own
// namespace, as 36 lower-case characters "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx". The pack
// builder and the engine must agree on the namespace, so it lives here only.
std::string NRE_NormalizePackName(std::string_view utf8Name);
std::string NRE_MakePackKey(std::string_view utf8Name);
// The identifier alone, for a name that NRE_NormalizePackName has already normalised.
std::string NRE_PackKeyOfNormalizedName(std::string_view normalizedName);
std::string NRE_MakePackKey(const std::wstring& name);
