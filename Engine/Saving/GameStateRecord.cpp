#include "Engine/Saving/GameStateRecord.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"

#include <algorithm>
#include <regex>

namespace ZAV {

namespace {

constexpr std::string_view kGameStateRecordModule = ZAV_LOG_MODULE("Engine/Saving/GameState");

// The pattern with its literal text escaped and every "$(ValueAny)" as one or more characters,
// as few as possible. Searched over code points, so a character is never split.
std::wregex MakeValuePattern(const std::string& value)
{
    const std::string any = EscapeRegexString(CGameStateRecord::kValueAny);
    return std::wregex(ToWideString(ReplaceAll(EscapeRegexString(value), any, ".+?")), std::regex::ECMAScript);
}

} // namespace

void CGameStateRecord::AddValue(const std::string& value)
{
    push_back(value);
}

bool CGameStateRecord::HasValue(const std::string& value) const
{
    if (std::find(begin(), end(), value) != end())
        return true;
    if (value.find(kValueAny) == std::string::npos)
        return false;
    const std::wregex pattern = MakeValuePattern(value);
    return std::any_of(begin(), end(), [&pattern](const std::string& stored) {
        return std::regex_search(ToWideString(stored), pattern);
    });
}

std::string CGameStateRecord::GetAt(unsigned index) const
{
    if (index >= size()) {
        ReportError(kGameStateRecordModule,
                    std::to_string(index) + " - index is out of bounds. Size = " + std::to_string(size()));
        return {};
    }
    return (*this)[index];
}

void CGameStateRecord::RemoveValue(const std::string& value)
{
    if (!HasValue(value))
        ReportError(kGameStateRecordModule, value + " - is absent.");
    const auto found = std::find(begin(), end(), value);
    if (found != end())
        erase(found);
}

} // namespace ZAV
