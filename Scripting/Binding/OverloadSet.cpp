#include "Scripting/Binding/OverloadSet.h"

#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/StateData.h"
#include "Scripting/Binding/TypeName.h"

#include <cxxabi.h>

#include <climits>
#include <exception>
#include <typeinfo>

// The C++ build of Lua raises its errors by throwing a pointer to this struct (private to the
// library); the boundary has to let those through while it catches everything else.
struct lua_longjmp;

namespace ZAV::Lua::Detail {

namespace {

bool IsLuaErrorInFlight()
{
    const std::type_info* current = abi::__cxa_current_exception_type();
    return current && *current == typeid(lua_longjmp*);
}

int DispatchThunk(lua_State* L)
{
    return static_cast<const COverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)))->Dispatch(L);
}

int UnaryThunk(lua_State* L)
{
    lua_settop(L, 1);
    return DispatchThunk(L);
}

std::string Signature(lua_State* L, const std::string& name, const SOverload& overload)
{
    return name + "(" + overload.describe(L) + ")";
}

} // namespace

SDescribedOverload Describe(lua_State* L, const SOverloadDescribers& describers)
{
    return {describers.parameters ? describers.parameters(L) : std::string(),
            describers.result ? describers.result(L) : std::string()};
}

int GuardedCall(lua_State* L, const SOverload& overload)
{
    try {
        return overload.call(L, overload.callable.get());
    } catch (const std::exception& error) {
        lua_pushstring(L, error.what());
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        if (IsLuaErrorInFlight()) {
            throw;
        }
        lua_pushliteral(L, "unknown C++ exception");
    }
    // Raised outside the handler, with the script position in front, as luaL_error does.
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

void COverloadSet::Add(lua_State* L, SOverload overload)
{
    for (const SOverload& existing : overloads_) {
        if (*existing.parameters == *overload.parameters) {
            throw CBindingError("'" + Signature(L, name_, overload) +
                                "' is registered twice: every call of it would be ambiguous");
        }
    }
    overloads_.push_back(std::move(overload));
}

const SOverload* COverloadSet::Select(lua_State* L, bool raiseWhenNone) const
{
    // Runs on every call from a script: no allocation unless the call fails.
    const SOverload* best = nullptr;
    int bestScore = INT_MAX;
    bool tied = false;
    for (const SOverload& overload : overloads_) {
        const int score = overload.match(L);
        if (score == kNoMatch || score > bestScore) {
            continue;
        }
        tied = score == bestScore;
        if (score < bestScore) {
            best = &overload;
            bestScore = score;
        }
    }
    if (tied) {
        std::vector<const SOverload*> candidates;
        for (const SOverload& overload : overloads_) {
            if (overload.match(L) == bestScore) {
                candidates.push_back(&overload);
            }
        }
        RaiseNoMatch(L, candidates, true);
    }
    if (!best && raiseWhenNone) {
        std::vector<const SOverload*> candidates;
        for (const SOverload& overload : overloads_) {
            candidates.push_back(&overload);
        }
        RaiseNoMatch(L, candidates, false);
    }
    return best;
}

int COverloadSet::RaiseNoMatch(lua_State* L, const std::vector<const SOverload*>& candidates, bool ambiguous) const
{
    {
        std::string message = (ambiguous ? "ambiguous call of '" : "no overload of '") + name_ +
                              (ambiguous ? "' with " : "' takes ") + DescribeArguments(L) + "; candidates:";
        for (const SOverload* candidate : candidates) {
            message += "\n\t" + Signature(L, name_, *candidate);
        }
        lua_pushlstring(L, message.data(), message.size());
    }
    return luaL_error(L, "%s", lua_tostring(L, -1));
}

int COverloadSet::Call(lua_State* L, const SOverload& overload) const
{
    // A close of the state asked for meanwhile must not pull the state from under the script.
    CStateData::CBusy busy(state_);
    CStateData::CCalling calling(state_, *this);
    return GuardedCall(L, overload);
}

int COverloadSet::Dispatch(lua_State* L) const
{
    // Most names have one overload: it is called when it fits, with no ranking; the general
    // selection below is left to report the failure the same way.
    if (overloads_.size() == 1 && overloads_.front().match(L) != kNoMatch) {
        return Call(L, overloads_.front());
    }
    return Call(L, *Select(L, true));
}

int COverloadSet::TryDispatch(lua_State* L) const
{
    const SOverload* overload = Select(L, false);
    return overload ? Call(L, *overload) : -1;
}

void COverloadSet::PushFunction(lua_State* L) const
{
    lua_pushlightuserdata(L, const_cast<COverloadSet*>(this));
    lua_pushcclosure(L, &DispatchThunk, 1);
}

void COverloadSet::PushUnaryFunction(lua_State* L) const
{
    lua_pushlightuserdata(L, const_cast<COverloadSet*>(this));
    lua_pushcclosure(L, &UnaryThunk, 1);
}

} // namespace ZAV::Lua::Detail
