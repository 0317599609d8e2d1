#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Composite formatting of text arguments: "{0}" takes the first argument, "{1}" the second; an
// alignment pads with blanks ("{0,5}" on the left, "{0,-5}" on the right); a format part ("{0:x}")
// is accepted and has no effect on text; "{{" and "}}" are literal braces.
// Returns false for malformed braces or an index without an argument; `out` is then unchanged and
// `error` (when given) says why.
bool FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string& out,
                     std::string* error = nullptr);

// The argument indices a format refers to, in order of appearance. False when malformed.
bool FormatPlaceholders(std::string_view format, std::vector<int>& indices, std::string* error = nullptr);

}  // namespace engine
