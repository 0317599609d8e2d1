// A program that does nothing, loaded like zorbel: it needs the same shared libraries (one symbol of
// each is named below, so the linker keeps them as it keeps zorbel's), and returns at once. What it
// costs is what starting any such process costs (exec, the dynamic loader, the run-times), which the
// start-up figure leaves out.
#include <cmath>
#include <cstdio>
#include <stdexcept>

struct b2Version;
extern b2Version b2_version;
extern "C" const char* sqlite3_libversion();
extern "C" unsigned long OpenSSL_version_num();

int main(int argc, char**) {
    // Never true: only the libraries' names are wanted, not their work.
    if (argc < 0) {
        double (*cosine)(double) = std::cos;
        std::printf("%p %p %p %p\n", static_cast<void*>(&b2_version), reinterpret_cast<void*>(sqlite3_libversion),
                    reinterpret_cast<void*>(OpenSSL_version_num), reinterpret_cast<void*>(cosine));
        throw std::runtime_error("unreachable");
    }
    return 0;
}
