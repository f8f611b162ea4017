/*
 * Tests DescribeRegistrations, which reads back everything the binding registered on a state as an
 * SCatalog of classes and functions. The catalog lists overloads, result types, properties, bases,
 * constructors and the arguments each overload adopts. Each test registers through CClass and
 * Function, then compares the catalog's fields with expected strings, including the order in which
 * entries come out. Types appear as scripts see them: a registered class by its script name,
 * std::string as "string", bool as "boolean", a CRef as "any", and no result as an empty string.
 */
#include "BindingFixture.h"

#include "Scripting/Binding/Catalog.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;
using testing::ElementsAre;

// Two Move overloads, so the catalog must list both under one method name.
struct CShape : Lua::CLiveObject {
    virtual ~CShape() = default;
    void Move(float, float) {}
    void Move(const std::string&) {}
    std::string Name() const { return "shape"; }
};

// Has two constructors and a const member, so the catalog shows an empty and a float constructor
// and a read-only property.
struct CCircle : CShape {
    CCircle() = default;
    explicit CCircle(float r) : radius(r) {}
    float Radius() const { return radius; }
    float radius = 1.0f;
    const int sides = 0;
};

// Two free overloads registered under one script name.
int Count(const std::string&)
{
    return 0;
}
int Count(const std::string&, int)
{
    return 0;
}

class Catalog : public CBindingTest {};

// The reference is made from this: what a class declares itself (its bases' members stay with
// the bases), every overload's parameters as scripts see them, the object first for a method.
TEST_F(Catalog, DescribesClassesWithTheirOwnMembersAndEveryOverload)
{
    // The static_casts pick each Move overload; without them &CShape::Move would be ambiguous.
    Lua::CClass<CShape>(L, "CShape")
        .Def("Move", static_cast<void (CShape::*)(float, float)>(&CShape::Move))
        .Def("Move", static_cast<void (CShape::*)(const std::string&)>(&CShape::Move))
        .Def("Name", &CShape::Name);
    Lua::CClass<CCircle>(L, "CCircle")
        .Base<CShape>()
        .Constructor<>()
        .Constructor<float>()
        .Def("Radius", &CCircle::Radius)
        .Property("radius", &CCircle::radius)
        .Property("sides", &CCircle::sides);
    Lua::Function(L, "Count", static_cast<int (*)(const std::string&)>(&Count));
    Lua::Function(L, "Count", static_cast<int (*)(const std::string&, int)>(&Count));

    const Lua::SCatalog catalog = Lua::DescribeRegistrations(L);
    ASSERT_EQ(catalog.classes.size(), 2u);
    // CCircle comes first although CShape was registered first, so readers of the catalog cannot
    // rely on registration order.
    const Lua::SCatalogClass& circle = catalog.classes[0];
    const Lua::SCatalogClass& shape = catalog.classes[1];
    EXPECT_EQ(circle.name, "CCircle");
    EXPECT_THAT(circle.bases, ElementsAre("CShape"));
    // The default constructor appears as an empty parameter list and Constructor<float> as
    // "float".
    EXPECT_THAT(circle.constructors, ElementsAre("", "float"));
    ASSERT_EQ(circle.methods.size(), 1u);
    EXPECT_EQ(circle.methods[0].name, "Radius");
    // A method's parameter list starts with its object's class. Radius takes nothing else, so its
    // list is just "CCircle".
    EXPECT_THAT(circle.methods[0].overloads, ElementsAre("CCircle"));
    EXPECT_THAT(circle.methods[0].results, ElementsAre("float"));
    ASSERT_EQ(circle.properties.size(), 2u);
    EXPECT_EQ(circle.properties[0].name, "radius");
    EXPECT_FALSE(circle.properties[0].readOnly);
    EXPECT_EQ(circle.properties[0].type, "float");
    EXPECT_EQ(circle.properties[1].name, "sides");
    // The const member is listed as read-only, though it was registered with Property, not
    // ReadOnly.
    EXPECT_TRUE(circle.properties[1].readOnly);
    EXPECT_EQ(circle.properties[1].type, "int");

    EXPECT_EQ(shape.name, "CShape");
    EXPECT_TRUE(shape.bases.empty());
    EXPECT_TRUE(shape.constructors.empty());
    ASSERT_EQ(shape.methods.size(), 2u);
    EXPECT_EQ(shape.methods[0].name, "Move");
    // Both Move overloads sit under one entry, each led by "CShape". Their void results are empty
    // strings.
    EXPECT_THAT(shape.methods[0].overloads, ElementsAre("CShape, float, float", "CShape, string"));
    EXPECT_THAT(shape.methods[0].results, ElementsAre("", ""));
    EXPECT_EQ(shape.methods[1].name, "Name");
    EXPECT_THAT(shape.methods[1].results, ElementsAre("string"));

    ASSERT_EQ(catalog.functions.size(), 1u);
    EXPECT_EQ(catalog.functions[0].name, "Count");
    // The two Function registrations merge into one entry, and a free function's list has no
    // object in front.
    EXPECT_THAT(catalog.functions[0].overloads, ElementsAre("string", "string, int"));
    EXPECT_THAT(catalog.functions[0].results, ElementsAre("int", "int"));
}

// The reference gives every answer as scripts receive it, however the engine hands it over: an
// object by pointer, by reference, by value or to be owned is its script class.
TEST_F(Catalog, NamesEveryAnswerAsScriptsReceiveIt)
{
    // Static, so the pointer and reference the lambdas return stay valid after they return.
    static CCircle circle;
    Lua::CClass<CShape>(L, "CShape");
    Lua::CClass<CCircle>(L, "CCircle").Base<CShape>();
    Lua::Function(L, "Pointer", []() -> CShape* { return &circle; });
    Lua::Function(L, "Reference", []() -> CCircle& { return circle; });
    Lua::Function(L, "Owned", []() { return std::make_unique<CCircle>(); });
    Lua::Function(L, "Text", []() -> const char* { return "text"; });
    Lua::Function(L, "Flag", []() { return true; });
    Lua::Function(L, "Count", []() -> unsigned { return 1; });
    Lua::Function(L, "Value", [](lua_State* state) { return Lua::CRef(state, 1); });
    Lua::Function(L, "Nothing", []() {});

    std::map<std::string, std::vector<std::string>> answers;
    for (const Lua::SCatalogCallable& function : Lua::DescribeRegistrations(L).functions)
        answers[function.name] = function.results;
    // A CShape* is named by its declared class even though it points at a circle. A reference and
    // a unique_ptr both give "CCircle", and unsigned gives "unsigned int".
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Pointer", {"CShape"}}, {"Reference", {"CCircle"}},  {"Owned", {"CCircle"}}, {"Text", {"string"}},
        {"Flag", {"boolean"}},   {"Count", {"unsigned int"}}, {"Value", {"any"}},     {"Nothing", {""}},
    };
    EXPECT_EQ(answers, expected);
}

// The takers of the script interface are found from their registrations: every overload says
// which arguments it takes over, and whether its object keeps them in a slot of its own.
TEST_F(Catalog, ListsTheArgumentsEachOverloadTakesOver)
{
    // Adoption indices count the object as argument 1, so 2 is the first CShape* parameter.
    Lua::CClass<CShape>(L, "CShape")
        .Def("Move", static_cast<void (CShape::*)(float, float)>(&CShape::Move))
        .Def(
            "Hold", [](CShape&, CShape*) {}, Lua::AdoptIntoSlot<2>())
        .Def(
            "Hold", [](CShape&, CShape*, CShape*) {}, Lua::Adopt<2>(), Lua::Adopt<3>());
    Lua::Function(
        L, "Take", [](const std::string&, CShape*) {}, Lua::Adopt<2>());
    Lua::Function(L, "Take", [](int) {});

    // Renders each overload's adoptions as index numbers, with "s" after those kept in a slot. For
    // example, Adopt<2> and Adopt<3> give "2 3 ".
    const auto described = [](const Lua::SCatalogCallable& callable) {
        std::vector<std::string> lists;
        for (const auto& adoptions : callable.adoptions) {
            std::string list;
            for (const Lua::SAdoption& adoption : adoptions)
                list += std::to_string(adoption.argument) + (adoption.intoSlot ? "s " : " ");
            lists.push_back(list);
        }
        return lists;
    };
    const Lua::SCatalog catalog = Lua::DescribeRegistrations(L);
    ASSERT_EQ(catalog.classes.size(), 1u);
    ASSERT_EQ(catalog.classes[0].methods.size(), 2u);
    // Hold's two overloads come before Move, which adopts nothing and gives one empty list.
    EXPECT_THAT(described(catalog.classes[0].methods[0]), ElementsAre("2s ", "2 3 "));
    EXPECT_THAT(described(catalog.classes[0].methods[1]), ElementsAre(""));
    ASSERT_EQ(catalog.functions.size(), 1u);
    // The first Take overload adopts its CShape*, and the int overload adopts nothing.
    EXPECT_THAT(described(catalog.functions[0]), ElementsAre("2 ", ""));
}

TEST_F(Catalog, IsEmptyForAStateTheBindingIsNotOpenOn)
{
    // A bare state on which the binding was never opened yields an empty catalog, not an error.
    lua_State* plain = luaL_newstate();
    const Lua::SCatalog catalog = Lua::DescribeRegistrations(plain);
    EXPECT_TRUE(catalog.classes.empty());
    EXPECT_TRUE(catalog.functions.empty());
    // Closed here because no fixture owns this state.
    lua_close(plain);
}

} // namespace
