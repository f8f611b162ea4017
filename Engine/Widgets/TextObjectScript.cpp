/*
 * Registers the script class "CTextObject", derived from CWidgetObject, and the global
 * "CreateTextObject" on a Lua state. RegisterTextObjectScript builds one class binder and passes
 * it in turn to the Def helpers, each chaining the definitions for one group of methods. Most
 * methods are bound directly. Lambdas sit in between where script values need converting:
 * hexadecimal colour text becomes a packed colour, a table of widths becomes a vector, and a
 * vector of blocks becomes a table. Scripts can use the class only after RegisterTextObjectScript
 * has run on their state.
 */
#include "Engine/Widgets/TextObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/TextObject.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV {

namespace {

// The result of HexStringToInt is cast to 32 bits, so any higher bits are dropped.
uint32_t ColorOf(const std::string& argb)
{
    return static_cast<uint32_t>(HexStringToInt(argb));
}

// Scripts pass colours as hexadecimal ARGB text, so each colour setter goes through ColorOf
// instead of taking the packed uint32_t the object expects.
void DefTextAndColours(Lua::CClass<CTextObject>& cls)
{
    cls.Def("SetText", &CTextObject::SetText)
        .Def("SetTextRaw", &CTextObject::SetTextRaw)
        .Def("GetText", &CTextObject::GetText)
        .Def("SetFont", &CTextObject::SetFont)
        .Def("SetColor", [](CTextObject& text, const std::string& argb) { text.SetColor(ColorOf(argb)); })
        .Def("SetHighlightColor",
             [](CTextObject& text, const std::string& argb) { text.SetHighlightColor(ColorOf(argb)); })
        .Def("SetBackgroundColor",
             [](CTextObject& text, const std::string& argb) { text.SetBackgroundColor(ColorOf(argb)); })
        .Def("SetBlendMode", &CTextObject::SetBlendMode);
}

// Each letter attribute is bound as a plain setter and getter pair with no conversion.
void DefLetters(Lua::CClass<CTextObject>& cls)
{
    cls.Def("SetScale", &CTextObject::SetScale)
        .Def("GetScale", &CTextObject::GetScale)
        .Def("SetLetterTracking", &CTextObject::SetLetterTracking)
        .Def("GetLetterTracking", &CTextObject::GetLetterTracking)
        .Def("SetLineSpacing", &CTextObject::SetLineSpacing)
        .Def("GetLineSpacing", &CTextObject::GetLineSpacing)
        .Def("SetLetterAngle", &CTextObject::SetLetterAngle)
        .Def("GetLetterAngle", &CTextObject::GetLetterAngle)
        .Def("SetLetterIncline", &CTextObject::SetLetterIncline)
        .Def("GetLetterIncline", &CTextObject::GetLetterIncline);
}

void DefLayoutAndMeasures(Lua::CClass<CTextObject>& cls)
{
    // GetWidth and GetHeight are each defined twice under one name, once with a string to measure
    // and once without; the lambdas name the C++ overload that each one calls.
    cls.Def("SetTextAlignment", &CTextObject::SetTextAlignment)
        .Def("IsTextAlignedTo", &CTextObject::IsTextAlignedTo)
        .Def("SetBorderSize", &CTextObject::SetBorderSize)
        .Def("EnableAutoScaling", &CTextObject::EnableAutoScaling)
        .Def("EnableClipping", &CTextObject::EnableClipping)
        .Def("GetWidth", [](CTextObject& text, const std::string& s) { return text.GetWidth(s); })
        .Def("GetWidth", [](CTextObject& text) { return text.GetWidth(); })
        .Def("GetHeight", [](CTextObject& text, const std::string& s) { return text.GetHeight(s); })
        .Def("GetHeight", [](CTextObject& text) { return text.GetHeight(); })
        .Def("GetOneLineHeight", &CTextObject::GetOneLineHeight);
}

void DefBackgroundAndTooltip(Lua::CClass<CTextObject>& cls)
{
    // SetBackgroundAnimation is the only definition that carries the binding policy
    // Lua::AdoptIntoSlot<2>(). AdjustTooltipPositionToFitScreen is cast to the no-argument member
    // pointer to pick that overload out of its name.
    cls.Def("SetBackgroundAnimation", &CTextObject::SetBackgroundAnimation, Lua::AdoptIntoSlot<2>())
        .Def("AdjustBackgroundAnimation", &CTextObject::AdjustBackgroundAnimation)
        .Def("EnableAdaptiveBackgroundAnimationScale", &CTextObject::EnableAdaptiveBackgroundAnimationScale)
        .Def("SetShowBackground", &CTextObject::SetShowBackground)
        .Def("AdjustBackgroundPositionAndSize", &CTextObject::AdjustBackgroundPositionAndSize)
        .Def("SetTooltipInfo", &CTextObject::SetTooltipInfo)
        .Def("SetTooltipFixedScreenPosition", &CTextObject::SetTooltipFixedScreenPosition)
        .Def("UseTooltipFixedScreenPosition", &CTextObject::UseTooltipFixedScreenPosition)
        .Def("AdjustTooltipPositionToFitScreen",
             static_cast<void (CTextObject::*)()>(&CTextObject::AdjustTooltipPositionToFitScreen));
}

// The numbers of a script array, from index 1 up to the first that is not a number. Read raw:
// a metamethod that fails would be an error the calling script could not catch.
std::vector<double> NumbersOf(lua_State* state, const Lua::CRef& array)
{
    // Anything other than a table is rejected with invalid_argument, and the message names the
    // type the script gave.
    if (array.Type() != LUA_TTABLE)
        throw std::invalid_argument(std::string("WrapStringByWidth: the widths are an array of numbers, not a ") +
                                    lua_typename(state, array.Type()));
    std::vector<double> numbers;
    // The table stays at stack index -2 while each element is read at -1. On the first element
    // that is not a number, both are popped, which leaves the stack as it was.
    array.Push(state);
    for (int index = 1;; ++index) {
        lua_rawgeti(state, -1, index);
        // Only true numbers count, so a numeric string such as "100" ends the read. For example,
        // {100, 80, "x", 60} gives {100, 80}, and a hole at index 2 gives {100}. An empty table
        // gives an empty vector, which WrapStringByWidth reports and answers with the text
        // unwrapped.
        if (lua_type(state, -1) != LUA_TNUMBER) {
            lua_pop(state, 2);
            return numbers;
        }
        numbers.push_back(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
}

// Builds a 1-based script array in vector order, and an empty vector gives an empty table.
Lua::CRef ArrayOf(lua_State* state, const std::vector<std::string>& strings)
{
    Lua::CRef array = Lua::NewTable(state);
    for (std::size_t i = 0; i < strings.size(); ++i)
        array.Set(static_cast<int>(i + 1), strings[i]);
    return array;
}

void DefWrapping(Lua::CClass<CTextObject>& cls)
{
    cls.Def("WrapStringByWidth",
            [](CTextObject& text, lua_State* state, const std::string& s, const Lua::CRef& widths, bool trim,
               const std::string& separator) {
                // The state is taken only to read the widths table. An empty separator is turned
                // into "\n" inside WrapStringByWidth.
                return text.WrapStringByWidth(s, NumbersOf(state, widths), trim, separator);
            })
        .Def("ExplodeTextOnBlocksBySentences",
             [](CTextObject& text, lua_State* state, const std::string& s, float width, float height) {
                 return ArrayOf(state, text.ExplodeTextOnBlocksBySentences(s, width, height));
             });
}

} // namespace

// The five groups go onto one binder for "CTextObject", and then the free constructor function is
// registered as a global.
void RegisterTextObjectScript(lua_State* state)
{
    Lua::CClass<CTextObject> cls(state, "CTextObject");
    cls.Base<CWidgetObject>();
    DefTextAndColours(cls);
    DefLetters(cls);
    DefLayoutAndMeasures(cls);
    DefBackgroundAndTooltip(cls);
    DefWrapping(cls);
    Lua::Function(state, "CreateTextObject", &CreateTextObject);
}

} // namespace ZAV
