/*
 * Checks that nreNestFlatArrayInitialisers rewrites a flat brace list of a vector or matrix array
 * into one brace group per element, and returns any other source text as it was. Each test runs a
 * table of sources through the function and compares whole strings, so spacing and line breaks
 * count.
 */
#include "core/Linux/Shader/nreHlslArrayInitialisers.h"

#include <gtest/gtest.h>

namespace {

// The group size is the type's component count: float2 takes 2 values, half3 takes 3, float2x2
// takes 4. So eight values for float2 s[4] become four pairs. Only top-level commas split values,
// which keeps max(a, b) whole.
TEST(nreHlslArrayInitialisers, FlatListsOfVectorAndMatrixArraysGetOneGroupPerElement)
{
    struct Case {
        const char* name;
        const char* source;
        const char* expected;
    };
    // Without a count, the count is not checked: six half3 values simply make two groups. A
    // trailing comma stays after the last group.
    const Case cases[] = {
        {"float2 with its count", "float2 s[4] = {0, -1, -1, 0, 1, 0, 0, 1};",
         "float2 s[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};"},
        {"qualified, no count", "static const half3 k[] = { 1, 2, 3, 4, 5, 6 };",
         "static const half3 k[] = { {1, 2, 3}, {4, 5, 6} };"},
        {"expressions with commas inside calls", "float2 p[2] = {max(a, b), -1.5f, sin(t) * 2, 0};",
         "float2 p[2] = {{max(a, b), -1.5f}, {sin(t) * 2, 0}};"},
        {"line breaks stay where they were", "float2 s[2] = {0, 1,\n  2, 3};\nfloat x;",
         "float2 s[2] = {{0, 1},\n  {2, 3}};\nfloat x;"},
        {"matrix elements", "float2x2 m[2] = {1, 0, 0, 1, 2, 0, 0, 2};",
         "float2x2 m[2] = {{1, 0, 0, 1}, {2, 0, 0, 2}};"},
        {"a trailing comma", "int2 q[1] = {1, 2,};", "int2 q[1] = {{1, 2},};"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nreNestFlatArrayInitialisers(c.source), c.expected) << c.name;
}

TEST(nreHlslArrayInitialisers, EverythingElseIsLeftAsItWas)
{
    // One mismatch is enough to leave the source alone. For example, float2 s[3] needs 6 values
    // but has 4, and 3 values cannot split into float2 pairs.
    const char* unchanged[] = {
        "float2 s[2] = {{0, 1}, {2, 3}};",             // already nested
        "float2 s[2] = {float2(0, 1), float2(2, 3)};", // constructors
        "float s[4] = {0, 1, 2, 3};",                  // scalars
        "float2 s[3] = {0, 1, 2, 3};",                 // count does not match
        "float2 s[2] = {0, 1, 2};",                    // not a whole number of elements
        "float2 s[2][2] = {0, 1, 2, 3, 4, 5, 6, 7};",  // several dimensions
        "// float2 s[2] = {0, 1, 2, 3};",              // a comment
        "float2 s[2] = {0, 1, /* two */ 2, 3};",       // a comment inside
        "float2 v = {0, 1};",                          // not an array
        "myfloat2 s[2] = {0, 1, 2, 3};",               // another type
        "float2 s[2] = {0, 1, 2, 3",                   // cut short
        "float2 s[2] = {0, , 2, 3};",                  // an empty element
        "float2",                                      // nothing after the type
    };
    for (const char* source : unchanged)
        EXPECT_EQ(nreNestFlatArrayInitialisers(source), source);
}

} // namespace
