#pragma once
#include <optional>

#include "Options.h"

// The program's flags. A new flag is a field in `Options` and one `add_option` line in the source.
class CommandLine {
  public:
    // Reads argv into `options`. Answers nothing when the run should go on; otherwise the exit code after
    // the help (0, on stdout) or a usage error naming the flag and its value (2, on stderr) was printed.
    static std::optional<int> Parse(int argc, const char* const* argv, Options& options);
};
