#pragma once

#include <optional>
#include <string>

namespace ZAV {

class CConsole;

// The console's calls into the game's scripts, made through the script manager's call facility:
// a script error in them is fatal like that of every call from the engine. Without a script
// state they do nothing. A function that returns nothing (nil) answers "no text".

// Sets the script global "Console".
void PublishConsoleToScripts(CConsole* console);
// "RegisterConsoleCommands" ().
void CallRegisterConsoleCommands();
// "ProcessConsoleCommand" (line): the text to show, empty for none.
std::string CallProcessConsoleCommand(const std::string& line);
// "GetAutocompletion" (typed text, input line): the new input line, or none to keep it.
std::optional<std::string> CallGetAutocompletion(const std::string& typedText, const std::string& inputLine);

} // namespace ZAV
