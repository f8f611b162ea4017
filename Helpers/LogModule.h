#pragma once

#include <cstddef>

namespace ZAV {

// A module name of the log's located lines, made from a source path written with slashes:
// "Engine/Widgets/EditTextObject" gives "..\..\Engine\Widgets\EditTextObject", the form the
// log has always shown.
template <std::size_t N>
struct SLogModuleName {
    static constexpr char kPrefix[] = "..\\..\\";
    static constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;

    consteval SLogModuleName(const char (&path)[N])
    {
        for (std::size_t i = 0; i < kPrefixLength; ++i)
            text[i] = kPrefix[i];
        for (std::size_t i = 0; i < N; ++i)
            text[kPrefixLength + i] = path[i] == '/' ? '\\' : path[i];
    }

    char text[kPrefixLength + N]{};
};

// Static storage for each name, shared by every file that names the same module.
template <SLogModuleName Name>
inline constexpr const char* kLogModuleName = Name.text;

} // namespace ZAV

#define ZAV_LOG_MODULE(path) (::ZAV::kLogModuleName<::ZAV::SLogModuleName(path)>)
