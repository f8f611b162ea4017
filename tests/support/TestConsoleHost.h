#pragma once

#include "Engine/Console/ConsoleHost.h"
#include "core/nreInputEvent.h"

#include <boost/filesystem/path.hpp>

#include <deque>
#include <memory>
#include <set>
#include <string>

class NRE;

namespace ZAV::Test {

// The engine as the console sees it, in a build that allows the console (not a publisher
// build), with every answer a public field. Installed for its lifetime; the host installed
// before comes back at the end. Input comes from the events a test queues, or from a real
// platform instance's frame when `platform` is set.
class CTestConsoleHost : public IConsoleHost {
public:
    CTestConsoleHost();
    ~CTestConsoleHost() override;
    CTestConsoleHost(const CTestConsoleHost&) = delete;
    CTestConsoleHost& operator=(const CTestConsoleHost&) = delete;

    std::shared_ptr<nreFont> GetConsoleFont() override { return font; }
    boost::filesystem::path GetStorageFolder() const override { return storageFolder; }
    int GetVirtualWidth() const override { return virtualWidth; }
    bool IsPublisherBuild() const override { return publisherBuild; }
    bool NextInputEvent(nreInputEvent& event) override;
    bool KeyWentDown(int key) override;

    // Key-down events as the platform queues them for printable ASCII: the key's code with the
    // character it typed.
    void Type(const std::string& text);
    void PressKey(int keyCode, int modifierFlags = 0, int charCode = 0);

    std::shared_ptr<nreFont> font;
    boost::filesystem::path storageFolder;
    int virtualWidth = 1366;
    bool publisherBuild = false;
    std::deque<nreInputEvent> events;
    std::set<int> keysDown;
    NRE* platform = nullptr; // not owned

private:
    IConsoleHost* previous_;
};

} // namespace ZAV::Test
