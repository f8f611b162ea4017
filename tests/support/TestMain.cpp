// The entry of every test program: Google Test's own, plus the leak check run while the process
// still stands.
//
// At exit the leak checker stops every thread to scan it. Mesa's software renderer and SDL tear
// their worker threads down in their own exit handlers, and a thread that goes away while it is
// being stopped now and then crashes the checker ("Tracer caught signal 11"), failing a test
// that passed. Checking at the end of main, while those threads idle, avoids that; the checker
// then skips its own run at exit.
//
// Mesa's software renderer has a shortcut for simple 2D scenes (its linear rasteriser) that, in
// the version the tests run on, draws a pixel shader that reorders its colour input's channels as
// if it did not, and rounds colours in fixed point, once a context has drawn anything before: the
// tests check what the engine asks of GL, not that shortcut, so it is off in the test programs
// (unless the environment says otherwise), and in the games they start. A player's game keeps it.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_HAS_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAV_TEST_HAS_LEAK_CHECK 1
#endif
#endif

#ifdef ZAV_TEST_HAS_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    setenv("LP_PERF", "no_rast_linear", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef ZAV_TEST_HAS_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    return result;
}
