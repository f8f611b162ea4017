// The entry of every test program: Google Test's own, plus the leak check run while the process
// still stands.
//
// At exit the leak checker stops every thread to scan it. Mesa's software renderer and SDL tear
// their worker threads down in their own exit handlers, and a thread that goes away while it is
// being stopped now and then crashes the checker ("Tracer caught signal 11"), failing a test
// that passed. Checking at the end of main, while those threads idle, avoids that; the checker
// then skips its own run at exit.
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef ZAV_TEST_HAS_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    return result;
}
