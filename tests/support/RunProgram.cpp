/*
 * Runs a program to its end and hands back its exit code and both output streams. The output goes
 * through files in a scratch folder, so a child that writes a lot never blocks on a full pipe
 * while waitpid waits for it.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "support/ScratchFolder.h"

extern char** environ;

namespace test {

ProgramRun RunZorbel(const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& env) {
    return RunProgram(ZORBEL_EXE, args, env);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& env) {
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argText is complete, since a growing vector would move its
    // strings.
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Variables named in env are left out here and added below only if they have a value:
        // {"A", nullopt} removes A, {"A", "1"} replaces it.
        if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value) envText.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    ScratchFolder outputs;
    const std::string outFile = outputs / "out.txt", errFile = outputs / "err.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    // A child ended by a signal keeps status -1, but its output is still read.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

}  // namespace test
