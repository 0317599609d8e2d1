// zorbel_soundgen: renders one sound description (JSON) into a WAV file at build time.
#include <cstdio>
#include <fstream>
#include <string>

#include "Synth.h"

// Runs one conversion in sequence: parse the description, render it, encode the samples and put
// the WAV in place. A wrong argument count returns 2 and a reported failure returns 1, each before
// the output path is touched, since only the final rename changes it.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorbel_soundgen DESCRIPTION.json OUTPUT.wav\n");
        return 2;
    }
    const char* in = argv[1];
    const char* out = argv[2];
    nlohmann::json description;
    try {
        std::ifstream f(in);
        // A failed open does not throw by default; unchecked, it would surface as a misleading
        // JSON parse error.
        if (!f) {
            std::fprintf(stderr, "soundgen: %s: cannot open\n", in);
            return 1;
        }
        description = nlohmann::json::parse(f);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "soundgen: %s: %s\n", in, e.what());
        return 1;
    }
    soundgen::Rendered sound;
    try {
        sound = soundgen::Render(description);
    } catch (const soundgen::DescriptionError& e) {
        std::fprintf(stderr, "soundgen: %s: %s\n", in, e.what());
        // Neither exception type derives from the other, so JSON errors raised while rendering
        // need their own handler.
        return 1;
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "soundgen: %s: %s\n", in, e.what());
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves a half file the build trusts.
    auto bytes = soundgen::EncodeWav(sound);
    std::string temp = std::string(out) + ".part";
    {
        // Binary mode stops Windows expanding 0x0A bytes in the samples. Leaving this block
        // flushes and closes the stream before the rename.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::fprintf(stderr, "soundgen: %s: cannot write\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), out) != 0) {
        std::fprintf(stderr, "soundgen: %s: cannot write\n", out);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
