/*
 * Makes uniquely named temporary folders that live as long as their object, and reads and writes
 * whole files in binary mode, so bytes stay unchanged.
 */
#include "support/ScratchFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <random>

namespace test {

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (;;) {
        auto name = "zorbel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 1000000);
        path_ = std::filesystem::temp_directory_path() / name;
        // Gives false when the folder already exists, and the loop then tries another name.
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace test
