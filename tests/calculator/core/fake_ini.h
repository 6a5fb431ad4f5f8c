// A settings file in memory for the settings and colour-scheme tests: reads
// give the default for a missing key, an empty write deletes the key, and
// every write is recorded in order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb::test {

struct FakeIni {
  struct Write {
    std::wstring Section, Key, Value;
    bool operator==(const Write&) const = default;
  };
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> Values;
  std::vector<Write> Writes;
  bool Writable = true;

  void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    Values[{std::wstring(section), std::wstring(key)}] = std::wstring(value);
  }
  std::wstring Get(std::wstring_view section, std::wstring_view key) const {
    auto it = Values.find({std::wstring(section), std::wstring(key)});
    return it == Values.end() ? std::wstring() : it->second;
  }
  bool Has(std::wstring_view section, std::wstring_view key) const {
    return Values.count({std::wstring(section), std::wstring(key)}) != 0;
  }

  SettingsReader Reader() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
      auto it = Values.find({std::wstring(section), std::wstring(key)});
      return it == Values.end() ? std::wstring(def) : it->second;
    };
  }
  SettingsWriter Writer() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view value) {
      Writes.push_back({std::wstring(section), std::wstring(key), std::wstring(value)});
      if (!Writable) return;
      if (value.empty()) Values.erase({std::wstring(section), std::wstring(key)});
      else Set(section, key, value);
    };
  }
};

}  // namespace cb::test
