/*
 * Reads the hand-written reference data into an SInterfaceData, one line at a time. Each line that
 * is not blank and not a "#" comment is split at " | " into a head and a description. A head
 * starting "global ", "call " or "receiver " becomes a global value, an engine call or a receiver
 * title; any other head must be one word and becomes a new key of the descriptions. A line without
 * a description, with a head that cannot be parsed, or with a repeated key goes into errors with
 * its line number.
 */
#include "InterfaceData.h"

#include <sstream>

namespace ZAV::Reference {

namespace {

// Spaces and tabs are stripped at both ends, and a "\r" only at the end, so lines with CRLF
// endings read the same as LF ones; an all-blank text gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Blank entries are dropped, so "a.cpp, ,b.cpp" gives two sources and a list of only blanks gives
// none.
std::vector<std::string> SplitSources(const std::string& text)
{
    std::vector<std::string> sources;
    std::istringstream list(text);
    for (std::string source; std::getline(list, source, ',');)
        if (!Trim(source).empty())
            sources.push_back(Trim(source));
    return sources;
}

// "NAME TYPE @ files"
bool ReadGlobal(const std::string& head, const std::string& description, SGlobalValue& global)
{
    // The first "@" ends the name and type; only the first two words before it are read, and any
    // further words are ignored.
    const size_t at = head.find('@');
    if (at == std::string::npos)
        return false;
    std::istringstream words(head.substr(0, at));
    if (!(words >> global.name >> global.type))
        return false;
    global.sources = SplitSources(head.substr(at + 1));
    global.description = description;
    return !global.sources.empty();
}

// "RECEIVER Name(args) -> answer @ files"
bool ReadCall(const std::string& head, const std::string& description, SEngineCall& call)
{
    // The last "@" is taken and the receiver ends at the first space, which must come before it;
    // "screen Update(dt) -> bool @ a.cpp" gives receiver "screen", name "Update", arguments
    // "(dt)", answer "bool".
    const size_t at = head.rfind('@');
    const size_t space = head.find(' ');
    if (at == std::string::npos || space == std::string::npos || space > at)
        return false;
    call.receiver = head.substr(0, space);
    std::string signature = Trim(head.substr(space + 1, at - space - 1));
    if (const size_t arrow = signature.find("->"); arrow != std::string::npos) {
        call.answer = Trim(signature.substr(arrow + 2));
        signature = Trim(signature.substr(0, arrow));
    }
    const size_t open = signature.find('(');
    if (open == std::string::npos || signature.back() != ')')
        return false;
    call.name = signature.substr(0, open);
    call.arguments = signature.substr(open);
    call.sources = SplitSources(head.substr(at + 1));
    call.description = description;
    return !call.name.empty() && !call.sources.empty();
}

} // namespace

SInterfaceData ReadInterfaceData(const std::string& text)
{
    SInterfaceData data;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so error messages cite the line of
        // the file.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t bar = line.find(" | ");
        const std::string head = Trim(line.substr(0, bar));
        // With no " | " the whole line is the head and the description stays empty, which makes
        // the line an error.
        const std::string description = bar == std::string::npos ? std::string() : Trim(line.substr(bar + 3));
        bool read = !description.empty();
        if (read && head.rfind("global ", 0) == 0) {
            SGlobalValue global;
            read = ReadGlobal(head.substr(7), description, global);
            if (read)
                data.globals.push_back(global);
        } else if (read && head.rfind("call ", 0) == 0) {
            SEngineCall call;
            read = ReadCall(head.substr(5), description, call);
            if (read)
                data.calls.push_back(call);
        } else if (read && head.rfind("receiver ", 0) == 0) {
            // A repeated receiver line replaces the earlier title without an error.
            data.receiverTitles[Trim(head.substr(9))] = description;
        } else if (read) {
            // emplace fails for a key already present, so a duplicate description is reported
            // rather than replacing the first.
            read = head.find(' ') == std::string::npos && data.descriptions.emplace(head, description).second;
        }
        if (!read)
            data.errors.push_back("line " + std::to_string(number) + ": " + line);
    }
    return data;
}

} // namespace ZAV::Reference
