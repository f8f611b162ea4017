#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ZAV::Test {

// Runs `call` on a thread of its own and waits for it at most `patience`. Should it not return
// in time, the case fails, saying `what` waits for good, and the test program ends at once (exit
// code 1): the case's objects, waiting for the same thing in their destructors, would hang it
// until the run's time-out, which names no case. For a program whose cases run one a process.
void FailUnlessReturnsWithin(std::chrono::milliseconds patience, const std::function<void()>& call,
                             const std::string& what);

} // namespace ZAV::Test
