/*
 * Tests how C++ operators bound on a small value type behave in scripts, and whether handles to
 * one object compare equal when it is pushed as different classes. The fixture constructor
 * registers Vector with a constructor, two properties, a chaining method, a `__tostring` and six
 * operators, and registers the Node, LeafA and Root classes. It then creates the globals `v` and
 * `w` that every test reads. Tests run script text through the fixture's `Eval` and `Run` and
 * compare the string, bool or error text that comes back.
 */
#include "BindingFixture.h"

#include <string>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

struct SVector {
    SVector() = default;
    SVector(float x_, float y_) : x(x_), y(y_) {}
    SVector operator-() const { return {-x, -y}; }
    SVector operator+(const SVector& other) const { return {x + other.x, y + other.y}; }
    SVector operator-(const SVector& other) const { return {x - other.x, y - other.y}; }
    SVector operator*(float factor) const { return {x * factor, y * factor}; }
    SVector operator/(float divisor) const { return {x / divisor, y / divisor}; }
    bool operator==(const SVector& other) const { return x == other.x && y == other.y; }
    SVector& Scale(float factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }
    float x = 0;
    float y = 0;
};

std::string VectorText(const SVector& v)
{
    // Components are truncated toward zero before printing, so a component of 2.5 would print as
    // 2; the test values are chosen to stay whole.
    return "Vector(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
}

struct CNode {
    virtual ~CNode() = default;
};
struct CLeafA : CNode {};
struct CRoot {
    virtual ~CRoot() = default;
};
// Not registered: two registered bases at different offsets make two handles for one object.
struct CBoth : CNode, CRoot {};

} // namespace

// Plain test objects that live through every test.
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CNode> = true;
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CLeafA> = true;
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CRoot> = true;

namespace {

class OperatorsTest : public CBindingTest {
protected:
    OperatorsTest()
    {
        // Multiply and Divide are registered only with a float on the right, so `v * 2` resolves
        // and `2 * v` finds no overload.
        Lua::CClass<SVector>(L, "Vector")
            .Constructor<float, float>()
            .Property("x", &SVector::x)
            .Property("y", &SVector::y)
            .Def("Scale", &SVector::Scale)
            .Def("__tostring", &VectorText)
            .Operator<Lua::Negate>()
            .Operator<Lua::Add>()
            .Operator<Lua::Subtract>()
            .Operator<Lua::Multiply, float>()
            .Operator<Lua::Divide, float>()
            .Operator<Lua::Equal>();
        Lua::CClass<CNode>(L, "Node");
        Lua::CClass<CLeafA>(L, "LeafA").Base<CNode>();
        Lua::CClass<CRoot>(L, "Root");
        // Runs after all registrations, because `Vector` must exist first; each test gets fresh
        // values v = (2, 4) and w = (1, 1).
        Run("v = Vector(2, 4); w = Vector(1, 1)");
    }
};

TEST_F(OperatorsTest, ArithmeticMakesNewVectors)
{
    struct SCase {
        const char* expression;
        const char* text;
    };
    const SCase cases[] = {
        {"-v", "Vector(-2, -4)"},  {"v + w", "Vector(3, 5)"}, {"v - w", "Vector(1, 3)"},
        {"v * 2", "Vector(4, 8)"}, {"v / 2", "Vector(1, 2)"}, {"v * 2 + w", "Vector(5, 9)"},
    };
    for (const SCase& c : cases) {
        // Each expression is wrapped in `tostring` so the bound `__tostring` yields comparable
        // text; e.g. `v * 2 + w` gives (4, 8) + (1, 1) = (5, 9).
        EXPECT_EQ(Eval<std::string>(std::string("tostring(") + c.expression + ")"), c.text) << c.expression;
    }
    // After every case `v` still prints (2, 4), which shows the operators build new objects and
    // leave their operands unchanged.
    EXPECT_EQ(Eval<std::string>("tostring(v)"), "Vector(2, 4)");
}

TEST_F(OperatorsTest, OnlyTheRegisteredOperandOrdersExist)
{
    struct SCase {
        const char* expression;
    };
    const SCase cases[] = {{"2 * v"}, {"v * w"}, {"v + 1"}, {"2 / v"}};
    for (const SCase& c : cases) {
        // `Run` returns the script error text; a failed resolution contains "no overload".
        EXPECT_NE(Run(std::string("local r = ") + c.expression).find("no overload"), std::string::npos)
            << c.expression;
    }
}

TEST_F(OperatorsTest, EqualityComparesComponentsExactly)
{
    EXPECT_TRUE(Eval<bool>("v == Vector(2, 4)"));
    EXPECT_FALSE(Eval<bool>("v == w"));
    // 4.0001 still differs from 4 after conversion to float, and `==` compares the components
    // exactly.
    EXPECT_FALSE(Eval<bool>("v == Vector(2, 4.0001)"));
}

TEST_F(OperatorsTest, MethodReturningItselfGivesTheSameScriptValue)
{
    // `rawequal` bypasses `__eq`, so true means `Scale` returning `*this` yields the very userdata
    // `v` refers to; x then becomes 2 * 2 = 4.
    EXPECT_TRUE(Eval<bool>("rawequal(v:Scale(2), v)"));
    EXPECT_EQ(Eval<double>("v.x"), 4.0);
}

TEST_F(OperatorsTest, ObjectPushedAsDifferentClassesComparesEqual)
{
    CBoth both;
    CLeafA leaf;
    // Casting `both` to each base gives two different addresses, because the two bases sit at
    // different offsets.
    Lua::SetGlobal(L, "asNode", static_cast<CNode*>(&both));
    Lua::SetGlobal(L, "asRoot", static_cast<CRoot*>(&both));
    Lua::SetGlobal(L, "leaf", &leaf);
    Lua::SetGlobal(L, "leafAsNode", static_cast<CNode*>(&leaf));

    // The two pushes are distinct script values, yet `__eq` still treats them as one object;
    // unrelated objects stay unequal.
    EXPECT_FALSE(Eval<bool>("rawequal(asNode, asRoot)"));
    EXPECT_TRUE(Eval<bool>("asNode == asRoot"));
    EXPECT_TRUE(Eval<bool>("leaf == leafAsNode"));
    EXPECT_FALSE(Eval<bool>("leaf == asNode"));
}

} // namespace
