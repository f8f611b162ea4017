#include "support/TestConsoleHost.h"

#include "core/NRE.h"

#include <cctype>

namespace ZAV::Test {

CTestConsoleHost::CTestConsoleHost() : previous_(SetConsoleHost(this))
{
}

CTestConsoleHost::~CTestConsoleHost()
{
    SetConsoleHost(previous_);
}

bool CTestConsoleHost::NextInputEvent(nreInputEvent& event)
{
    if (platform)
        return platform->Input_GetEvent(event);
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

bool CTestConsoleHost::KeyWentDown(int key)
{
    if (platform)
        return platform->Input_KeyDown(key);
    return keysDown.count(key) != 0;
}

void CTestConsoleHost::Type(const std::string& text)
{
    for (const char c : text) {
        // Letters are the letter keys, digits the digit keys; the rest stands on keys whose codes
        // the console never looks at, so it comes without one.
        const unsigned char byte = static_cast<unsigned char>(c);
        int key = 0;
        if (std::isalpha(byte))
            key = std::toupper(byte);
        else if (std::isdigit(byte) || byte == ' ')
            key = byte;
        PressKey(key, 0, byte);
    }
}

void CTestConsoleHost::PressKey(int keyCode, int modifierFlags, int charCode)
{
    nreInputEvent event;
    event.eventType = nreEventType::KeyDown;
    event.keyCode = keyCode;
    event.modifierFlags = modifierFlags;
    event.charCode = charCode;
    events.push_back(event);
}

} // namespace ZAV::Test
