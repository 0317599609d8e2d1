#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Common {

// Section name -> key -> value.
using ConfigSections = std::map<std::string, std::map<std::string, std::string>>;

// Files among the application's streaming assets, and the sectioned key-and-value configuration text:
//   [Section]
//   key > value
class ConfigurationReader {
  public:
    // The address (a file:// URL) of configFile among the streaming assets; a rooted configFile stands alone.
    static std::string CombineStreamingAssetsPath(std::string_view configFile);
    // The file's text, read through the HTTP client with a 5-second time-out; no value when the read
    // failed (the failure is logged once).
    static std::optional<std::string> LoadStreamingAssetsFileToString(std::string_view configFile);
    // Parses the text; a text that breaks the format throws std::invalid_argument naming the line, and
    // nothing partial is returned.
    static ConfigSections LoadFSMConfig(std::string_view aiConfigText);
};

}  // namespace Common
