#include "Engine/Console/Console.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"

#include <exception>

namespace ZAV {

namespace {

// The history file: UTF-8, one command line per entry, oldest first, no line end after the last.
constexpr const char* kEntrySeparator = "\n";

} // namespace

void CConsole::LoadHistory()
{
    history_.clear();
    if (!historyFilePath_.empty()) {
        // A history that cannot be read is a lost convenience, never a reason to stop the game.
        try {
            if (ExistsOnDiskOrInPack(historyFilePath_)) {
                const std::string text = LoadFileToString(historyFilePath_);
                if (!text.empty())
                    history_ = ExplodeTextBySeparator(text, kEntrySeparator);
            }
        } catch (const std::exception& e) {
            CLog::GetInstance().Error(std::string("Console history not read: ") + e.what());
        }
    }
    historyCursor_ = static_cast<int32_t>(history_.size());
}

void CConsole::AddToHistory(const std::string& line)
{
    if (history_.empty() || history_.back() != line)
        history_.push_back(line);
    historyCursor_ = static_cast<int32_t>(history_.size());
}

void CConsole::SaveHistory()
{
    if (history_.size() > kHistoryLimit) {
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(kHistoryCut));
        const int32_t cut = static_cast<int32_t>(kHistoryCut);
        historyCursor_ = historyCursor_ >= cut ? historyCursor_ - cut : static_cast<int32_t>(history_.size());
    }
    if (historyFilePath_.empty())
        return;
    // Typing a command must go on when the storage folder is full or read-only.
    try {
        const std::string text = JoinStrings(history_, kEntrySeparator);
        FS::SaveStringToFile(historyFilePath_, text);
    } catch (const std::exception& e) {
        CLog::GetInstance().Error(std::string("Console history not saved: ") + e.what());
    }
}

} // namespace ZAV
