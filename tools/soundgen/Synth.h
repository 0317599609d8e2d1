#pragma once
// A small offline synthesiser: turns a sound description (JSON) into mono samples.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soundgen {

// A description error, naming the field at fault.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Rendered {
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, within [-1, 1]
};

Rendered Render(const nlohmann::json& description);

// 16-bit PCM mono RIFF WAVE.
std::vector<std::uint8_t> EncodeWav(const Rendered& sound);

// "A4" -> 440 Hz; sharps with '#', flats with 'b'. Throws DescriptionError for anything else.
double NoteFrequency(const std::string& name);

}  // namespace soundgen
