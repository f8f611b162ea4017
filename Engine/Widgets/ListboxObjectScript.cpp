/*
 * Exposes the list box to Lua as the class "ListboxObject", built on the CWidgetObject binding,
 * together with a global factory. Its methods are bound by three helpers, for items, for looks and
 * for the selection animation, all run on one class object by RegisterListboxObjectScript. The
 * colour setters are wrapped so that scripts pass colours as hex text, which ColorOf turns into
 * the 32-bit ARGB value the list stores.
 */
#include "Engine/Widgets/ListboxObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/ListboxObject.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"

namespace ZAV {

namespace {

uint32_t ColorOf(const std::string& argb)
{
    // The integer from HexStringToInt is cast to the 32 bits of an ARGB colour.
    return static_cast<uint32_t>(HexStringToInt(argb));
}

void DefItems(Lua::CClass<CListboxObject>& cls)
{
    cls.Def("AddItem", &CListboxObject::AddItem)
        .Def("RemoveAllItems", &CListboxObject::RemoveAllItems)
        .Def("SetSelectedPos", &CListboxObject::SetSelectedPos)
        .Def("GetSelectedName", &CListboxObject::GetSelectedName);
}

void DefLooks(Lua::CClass<CListboxObject>& cls)
{
    // SetFontColor changes both the item and the selected colour, so a script that wants them to
    // differ calls SetSelectFontColor after it.
    cls.Def("SetFontName", &CListboxObject::SetFontName)
        .Def("SetSelectFontName", &CListboxObject::SetSelectFontName)
        .Def("SetFontColor",
             [](CListboxObject& list, const std::string& argb) { list.SetFontColor(ColorOf(argb)); })
        .Def("SetSelectFontColor",
             [](CListboxObject& list, const std::string& argb) { list.SetSelectFontColor(ColorOf(argb)); })
        .Def("SetFontScale", &CListboxObject::SetFontScale)
        .Def("SetLineHeight", &CListboxObject::SetLineHeight)
        .Def("GetLineHeight", &CListboxObject::GetLineHeight)
        .Def("SetRectSize", &CListboxObject::SetRectSize);
}

void DefSelectAnimation(Lua::CClass<CListboxObject>& cls)
{
    // The adopt policy matches the setter taking the animation over: the list frees the animation
    // it held before.
    cls.Def("SetSelectAnimation", &CListboxObject::SetSelectAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetShowSelectAnimationOverItem", &CListboxObject::SetShowSelectAnimationOverItem)
        .Def("IsShowSelectAnimationOverItem", &CListboxObject::IsShowSelectAnimationOverItem)
        .Def("AdjustSelectAnimation", &CListboxObject::AdjustSelectAnimation)
        .Def("EnableAdaptiveSelectAnimationScale", &CListboxObject::EnableAdaptiveSelectAnimationScale)
        .Def("DisableAdaptiveSelectAnimationScale", &CListboxObject::DisableAdaptiveSelectAnimationScale);
}

} // namespace

void RegisterListboxObjectScript(lua_State* state)
{
    Lua::CClass<CListboxObject> cls(state, "ListboxObject");
    cls.Base<CWidgetObject>();
    DefItems(cls);
    DefLooks(cls);
    DefSelectAnimation(cls);
    // The factory takes no arguments and returns null when there is no object manager.
    Lua::Function(state, "CreateListBoxObject", &CreateListBoxObject);
}

} // namespace ZAV
