#pragma once

#include "Engine/Object/Object.h"
#include "core/nreKeys.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct nreInputEvent;

namespace ZAV {

class nreFont;

// The developer console: a panel across the top of the virtual screen with the newest output
// lines above an input line. Typed lines go to the game's script function
// "ProcessConsoleCommand", which implements the commands; the console edits the line, keeps the
// command history in "ConsoleHistory.txt" in the storage folder, completes command names, runs
// command files and shows text. One per process, owned by the object manager like any object,
// above everything else (layer and z 1000). Closed it is paused and not visible.
class CConsole : public CObject {
public:
    static constexpr const char* kHistoryFileName = "ConsoleHistory.txt";
    // The key left of 1 on US keyboards (VK_OEM_3): opens and closes the console.
    static constexpr int kConsoleKey = nreKey::Oem3;
    static constexpr float kConsoleOrder = 1000.0f;
    // A history that grows past this many entries loses its oldest kHistoryCut.
    static constexpr std::size_t kHistoryLimit = 200;
    static constexpr std::size_t kHistoryCut = 100;

    // The console, created on the first call: placed above all objects, handed to the object
    // manager, closed, published to the scripts as "Console", and then the scripts' function
    // "RegisterConsoleCommands" runs. Throws std::logic_error while the engine has no object
    // manager.
    static CConsole& GetInstance();
    // The console when it exists, else null; never creates it.
    static CConsole* FindInstance() { return instance_; }

    // What the engine does with the console: at start, unless the game is a publisher build, it
    // resets the (closed) console; every frame the console key opens or closes it, again only
    // outside a publisher build.
    static void ResetAtStart();
    static void HandleConsoleKey();

    CConsole();
    ~CConsole() override;

    // Opening runs (clears the paused flag) and empties the input line.
    void Go() override;
    void Update(float dt, InputContext& input) override;
    void Render() override;

    // Opens (Go and visible) or closes (paused and not visible).
    void Open();
    void Close();

    // Adds the text to the output, wrapped to the panel's width; tabs become two blanks.
    void AddLine(const std::string& text);
    // A name offered by Tab completion; registered once.
    void RegisterCommand(const std::string& name);
    // Processes every line of the command file except empty ones and those beginning with ";".
    // False when the file is missing, unreadable or empty.
    bool RunFile(const boost::filesystem::path& filePath);
    void ClearOutput() { outputLines_.clear(); }
    // Stores the line in the history and hands it to "ProcessConsoleCommand"; a non-empty answer
    // is added to the output. False for an empty line.
    bool ProcessCommand(const std::string& line);

    void SetHeight(uint32_t height) { height_ = height; }
    uint32_t GetHeight() const { return height_; }
    void SetOutputToLog(bool on) { outputToLog_ = on; }
    bool IsOutputToLog() const { return outputToLog_; }

    const std::string& GetInputLine() const { return inputLine_; }
    // Newest first: the front is the bottom line on screen.
    const std::deque<std::string>& GetOutputLines() const { return outputLines_; }
    const std::vector<std::string>& GetHistory() const { return history_; }
    const std::vector<std::string>& GetCommands() const { return commands_; }
    const boost::filesystem::path& GetHistoryFilePath() const { return historyFilePath_; }

private:
    // ConsoleInput.cpp: the input line's editing.
    // True when the key was consumed and its character must not be typed.
    bool HandleKey(const nreInputEvent& event);
    void HandleCharacter(const nreInputEvent& event);
    void CompleteCommand();
    void RemoveLastCharacter();
    // typedText_ follows every edit of the input line except completion.
    void SyncTypedText() { typedText_ = inputLine_; }

    // ConsoleHistory.cpp
    void LoadHistory();
    void SaveHistory();
    void AddToHistory(const std::string& line);

    static CConsole* instance_;

    boost::filesystem::path historyFilePath_;
    std::shared_ptr<nreFont> font_;
    std::string inputLine_;
    // The input as the user typed it: the prefix that repeated Tab presses complete.
    std::string typedText_;
    std::deque<std::string> outputLines_;
    std::vector<std::string> history_;
    std::vector<std::string> commands_;
    uint32_t maxOutputLines_ = 50;
    uint32_t backgroundColor_ = 0xFF002040;
    uint32_t textColor_ = 0xFF206CFF;
    uint32_t inputColor_ = 0xFF00FF11;
    // Left margin, also kept free on the right when wrapping.
    uint32_t marginX_ = 10;
    float textScale_ = 0.8f;
    float inputScale_ = 1.0f;
    // The input line's y below the console's own position; the panel reaches one line lower.
    uint32_t height_ = 100;
    int32_t historyCursor_ = 0;
    bool outputToLog_ = false;
};

} // namespace ZAV
