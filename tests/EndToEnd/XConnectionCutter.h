#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace ZAV::Test {

// A display of its own in front of an X server: every byte of a connection passes both ways,
// until one moment of the game's start, where every connection of the game is closed at once,
// as the server's end would close them. The moment lies inside SDL's start of its video, after
// the connection has opened: its x11 driver opens two connections one after the other, then
// asks the display about its screens on the first; the first request sent there after the server
// answered the second is where the connections go. Only the connections of this process's own
// children count (the game, not a helper the game starts). Connections that come later are
// closed as they come.
class CXConnectionCutter {
public:
    // serverDisplay: the X server's display (":N") the connections are passed to.
    explicit CXConnectionCutter(const std::string& serverDisplay);
    ~CXConnectionCutter();
    CXConnectionCutter(const CXConnectionCutter&) = delete;
    CXConnectionCutter& operator=(const CXConnectionCutter&) = delete;

    // The display to name in DISPLAY (":N"); empty when none could be taken.
    const std::string& Name() const { return name_; }
    // Whether the moment came and the game's connections were closed there.
    bool HasCut() const { return cut_; }

private:
    void Pass();

    std::string name_;
    int serverNumber_ = -1;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<bool> cut_{false};
    std::thread passing_;
};

} // namespace ZAV::Test
