#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace ZAV::Test {

// A display number of the test's own whose "server" takes every connection and closes it at
// once without a word: to the X library, a display that does not answer. It counts the
// connections, so a test sees how often a program tried the display.
class CSilentDisplay {
public:
    CSilentDisplay();
    ~CSilentDisplay();
    CSilentDisplay(const CSilentDisplay&) = delete;
    CSilentDisplay& operator=(const CSilentDisplay&) = delete;

    // The display to name in DISPLAY (":N"); empty when none could be taken.
    const std::string& Name() const { return name_; }
    // The connections taken so far.
    int Connections() const { return connections_; }

private:
    void Take();

    std::string name_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> connections_{0};
    std::thread taking_;
};

} // namespace ZAV::Test
