/*
 * Edits the console's input line from key and character events. HandleKey acts on editing keys,
 * history, completion and the clipboard, and returns true when the key's character must not be
 * typed. Every edit except completion copies the line into typedText_, which is the prefix that
 * repeated Tab presses complete.
 */
#include "Engine/Console/Console.h"

#include "Engine/Console/ConsoleScriptCalls.h"
#include "Strings/StringUtils.h"
#include "System/Linux/SystemUtilities.h"
#include "core/nreInputEvent.h"
#include "Strings/nreUnicode.h"
#include "core/nreKeys.h"

#include <algorithm>

namespace ZAV {

namespace {

// Typed characters: the printable ASCII range up to "}". The blank is typed only after a word.
constexpr int kFirstTypedCharacter = 33;
constexpr int kLastTypedCharacter = 125;
constexpr int kBlank = ' ';

} // namespace

bool CConsole::HandleKey(const nreInputEvent& event)
{
    const bool ctrl = (event.modifierFlags & nreEventFlag::Ctrl) != 0;
    switch (event.keyCode) {
    case nreKey::Back:
        RemoveLastCharacter();
        SyncTypedText();
        // False lets the character event through; its code lies below the typed range, so nothing
        // is appended.
        return false;
    case nreKey::Tab: CompleteCommand(); return true;
    case nreKey::Return:
        // Blanks around the line are dropped first, so a line of blanks becomes empty and
        // ProcessCommand refuses it.
        inputLine_ = TrimCopy(inputLine_);
        ProcessCommand(inputLine_);
        inputLine_.clear();
        typedText_.clear();
        return false;
    case nreKey::Up:
        // After loading or adding, the cursor is one past the newest entry, so the first Up shows
        // the newest entry.
        if (historyCursor_ > 0) {
            --historyCursor_;
            inputLine_ = history_[static_cast<std::size_t>(historyCursor_)];
            SyncTypedText();
        }
        return true;
    case nreKey::Down:
        // Stepping past the newest entry empties the line: with three entries and the cursor at 2,
        // Down gives 3 and clears the line.
        ++historyCursor_;
        if (historyCursor_ < static_cast<int32_t>(history_.size())) {
            inputLine_ = history_[static_cast<std::size_t>(historyCursor_)];
        } else {
            historyCursor_ = static_cast<int32_t>(history_.size());
            inputLine_.clear();
        }
        SyncTypedText();
        return true;
    case kConsoleKey: return true;
    case 'C':
        if (!ctrl)
            return false;
        System::CopyTextToClipboard(inputLine_);
        return true;
    case 'V':
        if (!ctrl)
            return false;
        inputLine_ += System::GetClipboardText();
        SyncTypedText();
        return true;
    default: return false;
    }
}

void CConsole::HandleCharacter(const nreInputEvent& event)
{
    const int code = event.charCode;
    const bool typed = code >= kFirstTypedCharacter && code <= kLastTypedCharacter;
    // A blank is accepted only after a non-blank, so the line never starts with one or holds two
    // in a row.
    const bool blankAfterWord = code == kBlank && !inputLine_.empty() && inputLine_.back() != kBlank;
    if (!typed && !blankAfterWord)
        return;
    if ((event.modifierFlags & (nreEventFlag::Ctrl | nreEventFlag::Alt)) != 0)
        return;
    inputLine_ += static_cast<char>(code);
    SyncTypedText();
}

void CConsole::RemoveLastCharacter()
{
    // Pasted text and the history bring characters of several bytes: one press removes one
    // character. A broken sequence loses its last byte only.
    inputLine_.erase(Utf8LastCodePointStart(inputLine_));
}

void CConsole::CompleteCommand()
{
    if (inputLine_.empty())
        return;
    std::vector<std::string> candidates;
    for (const std::string& name : commands_)
        if (name.starts_with(typedText_))
            candidates.push_back(name);
    if (candidates.empty()) {
        if (std::optional<std::string> completed = CallGetAutocompletion(typedText_, inputLine_))
            inputLine_ = std::move(*completed);
        return;
    }
    // Each press moves on to the next name that begins with what the user typed.
    const std::string firstWord = inputLine_.substr(0, inputLine_.find(kBlank));
    // Moves from the current first word to the next match and wraps: with "spawn" and "speed"
    // matching "sp", "spawn " becomes "speed " and then "spawn " again. A first word that is no
    // match starts at the first.
    const auto current = std::find(candidates.begin(), candidates.end(), firstWord);
    if (current == candidates.end() || current + 1 == candidates.end())
        inputLine_ = candidates.front();
    else
        inputLine_ = *(current + 1);
    inputLine_ += kBlank;
}

} // namespace ZAV
