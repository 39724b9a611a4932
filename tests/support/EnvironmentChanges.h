#pragma once
// Changes to this process's environment, each variable put back as it was when the changes end.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class EnvironmentChanges {
 public:
  ~EnvironmentChanges() { Restore(); }
  // Sets the variable, or unsets it for no value.
  void Change(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* was = std::getenv(name.c_str());
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  void Restore() {
    for (const auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    saved_.clear();
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
