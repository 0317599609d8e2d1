#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct ProgramRun {
    int status = -1;  // the exit code; -1 when it could not start or did not exit by itself
    std::string out;
    std::string err;
};

// Runs the real zorbel program with these arguments and waits for it. `env` sets (or, with nullopt,
// removes) variables of the test's own environment for that one run.
ProgramRun RunZorbel(const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& env = {});
// The same for any program, by path.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace test
