#pragma once

#include <optional>
#include <string>

namespace ZAV::Test {

// Sets an environment variable (or removes it) for the length of a scope.
class CEnvironmentOverride {
public:
    CEnvironmentOverride(const char* name, const std::optional<std::string>& value);
    ~CEnvironmentOverride();
    CEnvironmentOverride(const CEnvironmentOverride&) = delete;
    CEnvironmentOverride& operator=(const CEnvironmentOverride&) = delete;

private:
    void Apply(const std::optional<std::string>& value);

    const char* name_;
    std::optional<std::string> previous_;
};

} // namespace ZAV::Test
