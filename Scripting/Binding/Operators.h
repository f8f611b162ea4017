#pragma once

namespace ZAV::Lua {

// Operators for CClass::Operator, each mapped onto the C++ operator of the class:
//     .Operator<Lua::Add>()              // v + w
//     .Operator<Lua::Multiply, float>()  // v * 2 (a number on the left matches nothing)
// Lua 5.1 runs "__eq" only between two values of the same metamethod; the layer shares one
// across all classes, so Equal also works between a derived and a base handle.

struct Negate {
    static constexpr bool kUnary = true;
    static constexpr const char* kName = "__unm";
    template <class A>
    static auto Apply(const A& value)
    {
        return -value;
    }
};

struct Add {
    static constexpr bool kUnary = false;
    static constexpr const char* kName = "__add";
    template <class A, class B>
    static auto Apply(const A& left, const B& right)
    {
        return left + right;
    }
};

struct Subtract {
    static constexpr bool kUnary = false;
    static constexpr const char* kName = "__sub";
    template <class A, class B>
    static auto Apply(const A& left, const B& right)
    {
        return left - right;
    }
};

struct Multiply {
    static constexpr bool kUnary = false;
    static constexpr const char* kName = "__mul";
    template <class A, class B>
    static auto Apply(const A& left, const B& right)
    {
        return left * right;
    }
};

struct Divide {
    static constexpr bool kUnary = false;
    static constexpr const char* kName = "__div";
    template <class A, class B>
    static auto Apply(const A& left, const B& right)
    {
        return left / right;
    }
};

struct Equal {
    static constexpr bool kUnary = false;
    static constexpr const char* kName = "__eq";
    template <class A, class B>
    static bool Apply(const A& left, const B& right)
    {
        return left == right;
    }
};

} // namespace ZAV::Lua
