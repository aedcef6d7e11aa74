#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace k71test
{
// An environment variable set for a scope and put back (or unset) after it.
class ScopedEnvironment
{
  public:
    ScopedEnvironment(const char* variableName, const std::string& value) : name(variableName)
    {
        if (const char* before = std::getenv(name))
            previous = before;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> previous;

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
};
} // namespace k71test
