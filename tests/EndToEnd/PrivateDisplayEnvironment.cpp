// Every end-to-end test starts the real program, reads its window's pixels and types into it
// through the X server. On the server the whole suite shares, another test's window could cover
// the game's or take its keys. Each run of this program (ctest runs one for each test) has an X
// server of its own instead, named in DISPLAY before the first test, so the games, the window
// probes and xdotool all meet there and these tests can run beside the others.
#include "GameProbe.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ZAV::Test {
namespace {

class CPrivateDisplayEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Without a display at all (a plain ctest outside Xvfb) the tests that need one skip.
        if (!HasDisplay())
            return;
        display_ = std::make_unique<Tools::CPrivateDisplay>();
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", display_->Name().c_str(), 1);
    }

    void TearDown() override { display_.reset(); }

private:
    std::unique_ptr<Tools::CPrivateDisplay> display_;
};

[[maybe_unused]] testing::Environment* const kPrivateDisplay =
    testing::AddGlobalTestEnvironment(new CPrivateDisplayEnvironment);

} // namespace
} // namespace ZAV::Test
