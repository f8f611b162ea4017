/*
 * Registers the edit field with Lua as a script class with the widget class as its base, plus a
 * global factory function. Two helpers add the methods to the same class object: first those for
 * text and looks, then those for typing rules. The class must exist and have its base set before
 * either helper runs.
 */
#include "Engine/Widgets/EditTextObjectScript.h"

#include "Engine/Widgets/EditTextObject.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"

namespace ZAV {

namespace {

void DefTextAndLooks(Lua::CClass<CEditTextObject>& cls)
{
    cls.Def("GetText", &CEditTextObject::GetText)
        .Def("SetText", &CEditTextObject::SetText)
        .Def("SetFont", &CEditTextObject::SetFont)
        .Def("SetColor",
             [](CEditTextObject& field, const std::string& argb) {
                 // Scripts pass the colour as a hexadecimal string, alpha first, so "FF00FF00"
                 // becomes 0xFF00FF00, opaque green in ARGB; the cast keeps the low 32 bits of the
                 // parsed value.
                 field.SetColor(static_cast<uint32_t>(HexStringToInt(argb)));
             })
        .Def("GetLetterTracking", &CEditTextObject::GetLetterTracking)
        .Def("SetLetterTracking", &CEditTextObject::SetLetterTracking)
        .Def("EnableAutoScaling", &CEditTextObject::EnableAutoScaling);
}

void DefTyping(Lua::CClass<CEditTextObject>& cls)
{
    cls.Def("IsEditable", &CEditTextObject::IsEditable)
        .Def("SetEditable", &CEditTextObject::SetEditable)
        .Def("GetMaxLength", &CEditTextObject::GetMaxLength)
        .Def("SetMaxLength", &CEditTextObject::SetMaxLength)
        .Def("IsSeparatorCharactersAccepted", &CEditTextObject::IsSeparatorCharactersAccepted)
        .Def("SetAcceptSeparatorCharacters", &CEditTextObject::SetAcceptSeparatorCharacters)
        .Def("IsEuropeanCharactersAccepted", &CEditTextObject::IsEuropeanCharactersAccepted)
        .Def("SetAcceptEuropeanCharacters", &CEditTextObject::SetAcceptEuropeanCharacters)
        .Def("IsCyrillicCharactersAccepted", &CEditTextObject::IsCyrillicCharactersAccepted)
        .Def("SetAcceptCyrillicCharacters", &CEditTextObject::SetAcceptCyrillicCharacters);
}

} // namespace

void RegisterEditTextObjectScript(lua_State* state)
{
    Lua::CClass<CEditTextObject> cls(state, "CEditTextObject");
    cls.Base<CWidgetObject>();
    DefTextAndLooks(cls);
    DefTyping(cls);
    Lua::Function(state, "CreateEditTextObject", &CreateEditTextObject);
}

} // namespace ZAV
