#pragma once

#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/OverloadSet.h"

#include <lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ZAV::Lua::Detail {

class CClassInfo;
class COverloadSet;
struct SProperty;

// Registry slots of the layer, keyed by the address of one private byte each.
extern const char kHandleCacheKey; // weak-valued table: object identity -> its script handle
extern const char kEqualKey;       // the one "__eq" function every class metatable shares
extern const char kToStringKey;    // the one "__tostring" function likewise

void PushRegistrySlot(lua_State* L, const char& key);

// What the layer keeps for one script state: its classes, global functions and the count of
// CRefs into it, which postpones the close. Lives from Open until the state is really closed.
class CStateData {
public:
    // The layer's data of the state that L belongs to (any of its threads); null when not open.
    static CStateData* Find(lua_State* L);
    // As Find, but a state the layer is not open on is a CBindingError.
    static CStateData& Of(lua_State* L);
    static void Attach(lua_State* main);
    // Number of states whose close waits for references; process-wide.
    static int PendingCloses();

    CStateData(const CStateData&) = delete;
    CStateData& operator=(const CStateData&) = delete;

    lua_State* Main() const { return main_; }

    void Hold() noexcept { ++references_; }
    void Release();
    int References() const { return references_; }
    void RequestClose();

    // A protected call from the engine: while any is in flight a due close waits, and the
    // outermost one carries it out when it leaves.
    void EnterCall() noexcept { ++callsInFlight_; }
    void LeaveCall();
    // The engine's code running inside the scripts (a bound function, a finalizer): a due close
    // waits, but leaving never closes, since the script that called in goes on running.
    class CBusy {
    public:
        explicit CBusy(CStateData& state) noexcept : state_(state) { ++state_.callsInFlight_; }
        ~CBusy() { --state_.callsInFlight_; }
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        CStateData& state_;
    };

    // The function or method a script is calling right now (the innermost); null outside calls.
    const COverloadSet* Calling() const { return calling_; }
    class CCalling {
    public:
        CCalling(CStateData& state, const COverloadSet& set) noexcept : state_(state), outer_(state.calling_)
        {
            state_.calling_ = &set;
        }
        ~CCalling() { state_.calling_ = outer_; }
        CCalling(const CCalling&) = delete;
        CCalling& operator=(const CCalling&) = delete;

    private:
        CStateData& state_;
        const COverloadSet* outer_;
    };

    CClassInfo* FindClass(const std::type_info& type) const;
    CClassInfo& AddClass(lua_State* L, const std::type_info& type, const char* name, FLifeToken lifeToken);

    COverloadSet& NewOverloadSet(std::string name);
    SProperty& NewProperty();
    // The overload set behind the global function `name`, made and published on first use.
    COverloadSet& Function(lua_State* L, const std::string& name);
    const std::map<std::string, const CClassInfo*, std::less<>>& ClassesByName() const { return classesByName_; }
    // The global functions by name, each with the parameters and answer of its overloads.
    void AddFunctionSignature(const std::string& name, const SOverloadDescribers& describers);
    std::map<std::string, std::vector<SDescribedOverload>> FunctionSignatures(lua_State* L) const;
    // The overloads behind the global function `name`; null for none.
    const COverloadSet* FindFunction(const std::string& name) const;

private:
    explicit CStateData(lua_State* main);
    ~CStateData();
    // Closes when a close was asked for and nothing holds the state any more.
    void CloseIfDue();
    void CloseNow();

    lua_State* main_;
    int references_ = 0;
    int callsInFlight_ = 0;
    bool closeRequested_ = false;
    bool collecting_ = false;
    bool closing_ = false;
    const COverloadSet* calling_ = nullptr;

    std::vector<std::unique_ptr<CClassInfo>> classes_;
    std::unordered_map<std::type_index, CClassInfo*> classesByType_;
    std::map<std::string, const CClassInfo*, std::less<>> classesByName_;
    std::vector<std::unique_ptr<COverloadSet>> overloadSets_;
    std::vector<std::unique_ptr<SProperty>> properties_;
    std::map<std::string, COverloadSet*, std::less<>> functions_;
    std::map<std::string, std::vector<SOverloadDescribers>> functionSignatures_;
};

} // namespace ZAV::Lua::Detail
