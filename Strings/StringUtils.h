#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace ZAV {

// Conversions. On Linux the system's multibyte ("ANSI") code page is UTF-8, so the ANSI
// conversions repair invalid UTF-8 and never depend on the process locale.
std::wstring ToWideString(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::string AnsiToUtf8(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);
std::string ToLowerUtf8(std::string_view utf8);
std::string IntToHexString(uint32_t value);
int32_t HexStringToInt(std::string_view text);

// Trimming, case, search and replace.
std::string TrimCopy(const std::string& text);
std::string TrimNewLines(const std::string& text);
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
std::string EraseAll(const std::string& text, const std::string& search);
std::string EscapeRegexString(const std::string& text);
bool StartsWith(const std::string& text, const std::string& part);
bool EndsWith(const std::string& text, const std::string& part);
std::string ReplaceFirst(const std::string& text, const std::string& search, const std::string& replacement);
std::string ReplaceLast(const std::string& text, const std::string& search, const std::string& replacement);
// A negative count keeps that many characters at the other end.
std::string EraseHead(const std::string& text, int count);
std::string EraseTail(const std::string& text, int count);
std::string ToUpperCopy(const std::string& text);
std::string ToLowerCopy(const std::string& text);
std::string EscapeNewLines(const std::string& text);
bool IsAscii(uint32_t code);

// Splitting and joining.
std::vector<std::string> ExplodeTextBySeparator(const std::string& text, const std::string& separators);
// Separators must not be empty.
std::vector<std::string> ExplodeTextBySeparators(const std::string& text,
                                                 const std::vector<std::string>& separators);
std::string JoinStrings(const std::vector<std::string>& strings, const std::string& separator);
int32_t GetLinesCount(const std::string& text);

// Message boxes.
enum class EMessageBoxIcon : int { Error = 0, Warning = 1, Information = 2 };

// Shows a box with one OK button and waits for it; returns 0 for OK. When the process runs
// non-interactively the box is written as "caption: text" to standard error (and to the log sink).
int ShowMessageBox(const std::string& text, const std::string& caption, EMessageBoxIcon icon, bool attach);
int ShowErrorMessageBoxAnsi(const std::string& text, const std::string& caption, bool attach);
// The message as a non-interactive box shows it, even when someone could answer a box: for
// messages that must never wait.
void WriteMessageAsText(const std::string& text, const std::string& caption, bool attach);

// True when ZAV_NONINTERACTIVE is set (to anything but "" or "0") or no display is available.
bool IsNonInteractive();

// What an attached box needs from the engine: its application name and the main window.
struct SMessageBoxOwner {
    std::string applicationName;
    SDL_Window* window = nullptr;
};
using MessageBoxOwnerProvider = std::function<SMessageBoxOwner()>;
void SetMessageBoxOwnerProvider(MessageBoxOwnerProvider provider);

// Where a non-interactive box goes besides standard error: the log, once it exists.
using MessageBoxLogSink = std::function<void(const std::string& line)>;
void SetMessageBoxLogSink(MessageBoxLogSink sink);

// Sets the process locales: the user's locale for text, the classic one for numbers, so numbers
// are always read and written with "." as the decimal point. Never throws.
void SetupLocale();

// Writes the command text to a file (a private temporary one when the path is empty) and runs it
// through /bin/sh. Always returns 0.
int RunCommandText(const std::string& commandText, const std::string& filePath);

} // namespace ZAV
