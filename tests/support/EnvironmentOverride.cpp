/*
 * Sets or removes an environment variable for as long as the object lives. The constructor records
 * the earlier value and the destructor puts it back.
 */
#include "support/EnvironmentOverride.h"

#include <cstdlib>

namespace ZAV::Test {

CEnvironmentOverride::CEnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name)
{
    // previous_ stays empty when the variable was unset, so the destructor removes it instead of
    // setting it to an empty string.
    if (const char* old = std::getenv(name))
        previous_ = old;
    Apply(value);
}

CEnvironmentOverride::~CEnvironmentOverride()
{
    Apply(previous_);
}

void CEnvironmentOverride::Apply(const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name_, value->c_str(), 1);
    else
        ::unsetenv(name_);
}

} // namespace ZAV::Test
