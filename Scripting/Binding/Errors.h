#pragma once

#include <stdexcept>

namespace ZAV::Lua {

// A fault in the engine's own use of the layer: a base registered after its derived class, one
// C++ type under two script names, a C++ type handed to a script without a script class.
class CBindingError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A call from the engine into the scripts failed. The message is the script error's text as the
// process-wide message handler left it.
class CScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine was handed an object it may not take over: one that an engine object owns already,
// or one living inside its script value. The message names the owner.
class COwnershipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call from the engine succeeded, but its result is not of the type the engine asked for.
class CCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ZAV::Lua
