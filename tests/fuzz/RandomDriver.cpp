// Runs a fuzz target without libFuzzer: the seed files, then a fixed number of random mutations of them
// (bytes flipped, inserted, removed, spliced), from a fixed seed so that every run tries the same inputs.
//   <program> RUNS SEED_FOLDER
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Supplied by the target linked with this driver. Its return value is ignored, so a target reports
// a failure by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RUNS SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        // Binary mode keeps the seed's bytes as they are on every platform.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    // The loop below indexes into the seeds, which needs at least one.
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds in %s\n", argv[0], argv[2]);
        return 2;
    }
    // Tokens that random bytes would rarely form, among them numbers one past either 32-bit limit
    // and one too large for a double.
    static const char* pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "true", "false", "null", "-", "1e400",
                                   "2147483648", "-2147483649", "1.5", "\"name\"", "\"number\"", "\"success\"",
                                   "\"content_obj\"", "\\u0000", "\xff", "\xc3\xa9"};
    std::mt19937_64 random(20240101);
    // Gives an index from 0 to n - 1, and 0 for n == 0, where the remainder would be undefined.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    for (const std::string& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    for (long i = 0; i < runs; ++i) {
        std::string s = seeds[pick(seeds.size())];
        // One to four edits, each applied to the result of the one before, so the string can
        // become empty midway.
        for (int edits = 1 + static_cast<int>(pick(4)); edits > 0; --edits) {
            switch (pick(4)) {
                case 0:
                    if (!s.empty()) s[pick(s.size())] = static_cast<char>(random());
                    break;
                case 1:
                    // The + 1 lets a piece land after the last byte as well.
                    s.insert(pick(s.size() + 1), pieces[pick(std::size(pieces))]);
                    break;
                case 2:
                    // Removes up to eight bytes; erase stops at the end of the string by itself.
                    if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8));
                    break;
                default: {
                    const std::string& other = seeds[pick(seeds.size())];
                    // Joins a head of this string to a tail of a seed: "abcd" cut at 2 and "wxyz"
                    // from 3 give "abz".
                    s = s.substr(0, pick(s.size() + 1)) + other.substr(pick(other.size() + 1));
                }
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
    std::printf("%ld inputs, no failure\n", runs + static_cast<long>(seeds.size()));
    return 0;
}
