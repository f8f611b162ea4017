#pragma once

#include "Scripting/Binding/Call.h"
#include "Scripting/Binding/LiveObject.h"
#include "Scripting/Binding/Ref.h"

#include <cstdint>
#include <string>

struct lua_State;

namespace ZAV {

class CScriptInvokeProviderManager;

// A script callback the engine keeps for later: the global script function `name_`, or the
// method `name_` of a script object. Scripts may hold providers; a call through a script's
// handle on a provider that its owner has destroyed is a script error.
class CScriptInvokeProvider : public Lua::CLiveObject {
public:
    explicit CScriptInvokeProvider(std::string name);
    // Takes a reference of its own to the object's value.
    CScriptInvokeProvider(std::string name, const Lua::CRef& object);
    ~CScriptInvokeProvider();
    CScriptInvokeProvider(const CScriptInvokeProvider&) = delete;
    CScriptInvokeProvider& operator=(const CScriptInvokeProvider&) = delete;

    // object:name(arguments...) when the object is neither nil nor false, else the global
    // name(arguments...). Nothing is checked beforehand: a missing function is a failed call
    // from the engine into the scripts, which ends the program.
    template <class... A>
    void Invoke(const A&... arguments);

    const std::string& GetName() const { return name_; }
    // Unique for the life of the process, unlike the address, which a new provider may reuse.
    std::uint64_t GetId() const { return id_; }
    bool HasOwner() const { return hasOwner_; }

private:
    friend class CScriptInvokeProviderManager;

    // The state that global functions are called in: the script manager's.
    static lua_State* GlobalState();

    std::string name_;
    Lua::CRef object_;
    std::uint64_t id_;
    bool hasOwner_ = false;
};

template <class... A>
void CScriptInvokeProvider::Invoke(const A&... arguments)
{
    if (object_.IsTrue()) {
        Lua::CallMethod(object_, name_.c_str(), arguments...);
        return;
    }
    if (lua_State* state = GlobalState())
        Lua::Call(state, name_.c_str(), arguments...);
}

} // namespace ZAV
