#pragma once

#include <map>
#include <string>
#include <vector>

namespace ZAV::Reference {

// A value the engine puts into the scripts' globals (an object of a script class, a number).
struct SGlobalValue {
    std::string name;
    std::string type;
    std::vector<std::string> sources; // files of the engine that set it
    std::string description;
};

// A script function the engine calls by name.
struct SEngineCall {
    std::string receiver; // "global", "application", "screen", ... (a section of the page)
    std::string name;
    std::string arguments; // as written in the data file: "(dt)"
    std::string answer;    // what the engine expects back; empty for nothing
    std::vector<std::string> sources;
    std::string description;
};

// The hand-written part of the script reference, read from the data file. Each line is
// "<key> | <description>"; a description of "?" marks a name still waiting for one.
//   Class                   a script class
//   Class:Method            a method, all of its overloads
//   Class.Property          a property
//   Function                a global function
//   global NAME TYPE @ file[, file]                   a global value the engine sets
//   call RECEIVER Name(args) -> answer @ file[, file]   a script function the engine calls
struct SInterfaceData {
    std::map<std::string, std::string> descriptions; // by key; "?" for a pending one
    std::vector<SGlobalValue> globals;
    std::vector<SEngineCall> calls;
    std::map<std::string, std::string> receiverTitles; // "receiver NAME | title" lines
    std::vector<std::string> errors;                   // lines that could not be read
};

constexpr const char* kPending = "?";

SInterfaceData ReadInterfaceData(const std::string& text);

} // namespace ZAV::Reference
