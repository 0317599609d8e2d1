/*
 * Holds the generated WAV clips to the JSON descriptions that share their base name, then to
 * limits on loudness, loop seams and pitch. Descriptions come from the source content directory
 * and clips from the generated one, so both compiled-in paths must be populated before the tests
 * run. The parameterised suite covers the whole list of sounds, while the later tests take a few
 * by name. Most of the work is arithmetic on raw samples; the last test plays a clip through a
 * source and counts frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {

const std::string kSources = std::string(ZORBEL_CONTENT_DIR) + "/sounds/";
const std::string kBuilt = std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/sounds/";

nlohmann::json Description(const std::string& name) {
    std::ifstream f(kSources + name + ".json");
    // With exceptions off, a missing or malformed file yields a discarded value instead of a
    // throw. Callers test is_object() to turn that into a failure that names the sound.
    return nlohmann::json::parse(f, nullptr, /*allow_exceptions=*/false);
}

// Every sound the game plays; the music player shuffles the music_ ones.
const char* const kSounds[] = {"drop", "peg_hit", "coin_clink", "click", "chest_creak", "win", "attack",
                               "chime_common", "chime_rare", "chime_epic", "chime_legendary", "chime_limited",
                               "music_1", "music_2", "music_3"};

class GeneratedSounds : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

TEST_P(GeneratedSounds, MatchItsDescriptionAndSoundSoft) {
    const std::string name = GetParam();
    nlohmann::json d = Description(name);
    ASSERT_TRUE(d.is_object()) << "content/sounds/" << name << ".json";
    auto clip = AudioClip::LoadWav(kBuilt + name + ".wav");
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);

    bool loop = d.value("loop", false);
    // A loop's length follows from its beats: 40 beats at 100 bpm last 40 * 60 / 100 = 24 s. A
    // one-shot states its length in seconds. at() throws if the key is absent.
    double expected = loop ? d.at("beats").get<double>() * 60.0 / d.at("bpm").get<double>()
                           : d.at("length").get<double>();
    // The tolerance is one sample period, so rounding to a whole sample passes and being two
    // samples off fails.
    EXPECT_NEAR(clip->length(), expected, 1.0 / clip->frequency()) << name;

    const auto& pcm = clip->data();
    // Guards the division by size and the front() and back() reads below.
    ASSERT_GT(pcm.size(), 2u);
    double sum = 0;
    int peak = 0;
    for (std::int16_t v : pcm) {
        // Squares are summed as double because a full-scale square is about 1.07e9, and three of
        // them would overflow a 32-bit int.
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    double rms = std::sqrt(sum / pcm.size()) / 32768.0;
    EXPECT_GT(rms, 0.01) << name << " is all but silent";
    // The limit is 26213.6, so a peak of 26213 passes and 26214 fails.
    EXPECT_LT(peak, 32767 * 0.8) << name << " is loud enough to clip or grate";

    if (!loop) {
        // A one-shot starts and ends on silence, so it never clicks.
        EXPECT_LT(std::abs(pcm.front()), 64) << name;
        // 64 is about 0.2 percent of full scale.
        EXPECT_LT(std::abs(pcm.back()), 64) << name;
    }
}

// The sound name becomes part of the test name, so it must be unique and use letters, digits and
// underscores alone, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Content, GeneratedSounds, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param); });

TEST(GeneratedMusic, LoopsAreCalmAndSeamless) {
    for (const char* name : {"music_1", "music_2", "music_3"}) {
        nlohmann::json d = Description(name);
        ASSERT_TRUE(d.is_object()) << name;
        EXPECT_TRUE(d.value("loop", false)) << name;
        double bpm = d.at("bpm").get<double>();
        EXPECT_GE(bpm, 90) << name;
        EXPECT_LE(bpm, 110) << name;
        auto clip = AudioClip::LoadWav(kBuilt + std::string(name) + ".wav");
        ASSERT_TRUE(clip) << name;
        EXPECT_GE(clip->length(), 20.f) << name;
        EXPECT_LE(clip->length(), 40.f) << name;

        // Across the seam the wave must bend no more sharply than it does almost everywhere else.
        const auto& x = clip->data();
        std::size_t n = x.size();
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: i = 0
        // reads sample n - 1. Samples 10, 12, 20 give a bend of |10 - 24 + 20| = 6.
        auto bendAt = [&](std::size_t i) {  // second difference around sample i, wrapping
            int a = x[(i + n - 1) % n], b = x[i], c = x[(i + 1) % n];
            return std::abs(a - 2 * b + c);
        };
        std::vector<int> bends(n);
        for (std::size_t i = 0; i < n; ++i) bends[i] = bendAt(i);
        std::vector<int> sorted = bends;
        // Finds the 99.9th percentile without a full sort; for n = 1,000,000 that is index
        // 999,000. It reorders its input, so it works on a copy and bends keeps its positions.
        std::nth_element(sorted.begin(), sorted.begin() + n * 999 / 1000, sorted.end());
        int typical = sorted[n * 999 / 1000];
        // These two bends are the ones whose three samples straddle the join between the last
        // sample and the first.
        EXPECT_LE(std::max(bends[n - 1], bends[0]), typical) << name;
        // And it does not get there by fading out: the end still plays.
        double tail = 0;
        // Averages the absolute level over the last tenth of a second, 4410 samples at 44.1 kHz.
        for (std::size_t i = n - clip->frequency() / 10; i < n; ++i) tail += std::abs(x[i]);
        EXPECT_GT(tail / (clip->frequency() / 10) / 32768.0, 0.01) << name;
    }
}

TEST(GeneratedClips, ChimesRiseInPitchWithRarity) {
    // Zero crossings per second follow the fundamental of a bell-like tone.
    std::vector<double> rates;
    for (const char* name : {"chime_common", "chime_rare", "chime_epic", "chime_legendary", "chime_limited"}) {
        auto clip = AudioClip::LoadWav(kBuilt + std::string(name) + ".wav");
        ASSERT_TRUE(clip) << name;
        const auto& x = clip->data();
        std::size_t window = static_cast<std::size_t>(clip->frequency() / 5);  // the loud first 200 ms
        int crossings = 0;
        // Adds 1 whenever the sign flips. Zero counts as positive, so digital silence adds
        // nothing. A 440 Hz tone crosses twice a cycle, about 176 times in the window, which the
        // factor 5 turns into 880 per second.
        for (std::size_t i = 1; i < window && i < x.size(); ++i) crossings += (x[i - 1] < 0) != (x[i] < 0);
        rates.push_back(crossings * 5.0);
    }
    // The name list above is in order of rarity, and equal rates fail too.
    for (std::size_t i = 1; i < rates.size(); ++i) EXPECT_GT(rates[i], rates[i - 1]) << i;
}

TEST(GeneratedClips, PlayThroughASourceForTheirLength) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    auto clip = AudioClip::LoadWav(kBuilt + "win.wav");
    ASSERT_TRUE(clip);
    auto* s = GameObject::Create("fanfare")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    // The frame counts below are worked out from this exact length, so a new length for the sound
    // means changing them as well.
    ASSERT_EQ(clip->samples(), 2.6 * 44100);  // 156 frames of 1/60 s
    rt.RunFrames(155);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
