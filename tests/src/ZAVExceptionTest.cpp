/*
 * Tests the engine's three exception types: each keeps its message unchanged, and
 * BadFormatException alone is not a std::runtime_error.
 */
#include "src/ZAVException.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV;

TEST(ZAVException, EveryKindKeepsItsMessageByteForByte)
{
    // Backslashes, a UTF-8 sequence and an invalid byte would expose any conversion of the
    // message.
    const std::string message = "C:\\path\\file (12): caf\xC3\xA9 \xFF - file doesn't exist.";
    EXPECT_EQ(ZAVException(message).what(), message);
    EXPECT_EQ(CZAVException(message).what(), message);
    EXPECT_EQ(BadFormatException(message).what(), message);
}

TEST(ZAVException, BadFormatIsNotARuntimeError)
{
    bool caughtAsRuntime = false;
    bool caughtAsException = false;
    try {
        try {
            // Only the outer handler for std::exception catches this.
            throw BadFormatException("not a string table");
        } catch (const std::runtime_error&) {
            caughtAsRuntime = true;
        }
    } catch (const std::exception& e) {
        caughtAsException = true;
        EXPECT_STREQ(e.what(), "not a string table");
    }
    EXPECT_FALSE(caughtAsRuntime);
    EXPECT_TRUE(caughtAsException);

    // The other two are runtime errors, so both kinds of handler catch them.
    EXPECT_THROW(throw ZAVException("x"), std::runtime_error);
    EXPECT_THROW(throw CZAVException("x"), std::runtime_error);
}

} // namespace
