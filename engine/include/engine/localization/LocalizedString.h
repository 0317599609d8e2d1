#pragma once
#include <string>

namespace engine {

// Names one entry of a string table; reads its text in the selected locale.
class LocalizedString {
  public:
    LocalizedString() = default;
    explicit LocalizedString(std::string tableName, std::string entryKey = {})
        : table(std::move(tableName)), entry(std::move(entryKey)) {}

    std::string table;
    std::string entry;

    std::string GetLocalizedString() const;
};

}  // namespace engine
