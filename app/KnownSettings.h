#pragma once
#include <span>
#include <string_view>

// Every setting the program reads, by name, as docs/SETTINGS.md documents them. The settings file
// warns about any other name. A new setting goes here and in docs/SETTINGS.md.
namespace KnownSettings {

std::span<const std::string_view> Names();

}  // namespace KnownSettings
