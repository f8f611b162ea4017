#pragma once

#include <chrono>
#include <functional>

namespace ZAV::Test {

// Polls the condition every few milliseconds until it holds or the time is up: for what happens
// in real time outside the test's clock (the audio library playing a stream, the X server showing
// a frame).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

} // namespace ZAV::Test
