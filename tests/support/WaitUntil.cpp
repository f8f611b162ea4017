#include "support/WaitUntil.h"

#include <thread>

namespace ZAV::Test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // The condition is tested before the clock on each pass, so it is still tested once after the
    // deadline, and a zero limit tests it at least once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace ZAV::Test
