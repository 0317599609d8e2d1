// The real program's sound on a real audio device: SDL's disk driver records what the mixer plays into
// a file (44100 Hz, 16-bit stereo), in a window on SDL's dummy video driver, while the program plays
// one play by itself. A level meter over the recording checks the volumes the player saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameGlobalManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/store/Prefs.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr int kWindow = kRate / 100;  // the meter's window: 10 ms

struct Recording {
    std::vector<std::int16_t> samples;  // interleaved
    double seconds() const { return static_cast<double>(samples.size()) / kChannels / kRate; }
    // The loudest sample of each 10 ms window.
    std::vector<int> Peaks() const {
        std::vector<int> out;
        const std::size_t step = static_cast<std::size_t>(kWindow) * kChannels;
        for (std::size_t at = 0; at < samples.size(); at += step) {
            int peak = 0;
            for (std::size_t i = at; i < std::min(samples.size(), at + step); ++i)
                peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            out.push_back(peak);
        }
        return out;
    }
};

class SoundEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    // One play by the program itself with the volumes saved as given; what the device played.
    Recording Play(float music, float effects) {
        const std::string data = dir.file("data-" + std::to_string(++runs));
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(data);
        Common::PlayerPrefsExtend::SaveFloat(Common::AudioManager::save_BgmVolume, music);
        Common::PlayerPrefsExtend::SaveFloat(Common::AudioManager::save_SFXVolume, effects);
        // A returning player: the tutorial would hold the drop button under its mask.
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        engine::Prefs::Close();
        const std::string file = data + "/audio.raw";
        test::ProgramRun run = test::RunZorbel({"--data-dir", data, "--autoplay", "1", "--seed", "7"},
                                               {{"SDL_VIDEODRIVER", "dummy"},
                                                {"SDL_AUDIODRIVER", "disk"},
                                                {"SDL_DISKAUDIOFILE", file},
                                                {"DISPLAY", std::nullopt}});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("playing silently"), std::string::npos) << "no audio device: " << run.err;
        const std::string bytes = test::ReadFile(file);
        Recording r;
        r.samples.resize(bytes.size() / 2);
        for (std::size_t i = 0; i < r.samples.size(); ++i)
            r.samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                     (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
        return r;
    }
    test::ScratchFolder dir;
    int runs = 0;
};

// With both volumes at 0 nothing is heard at all, from the very first buffer (the start, the press,
// the fall, the zone, the payment and the result).
TEST_F(SoundEndToEnd, BothVolumesAtZeroAreExactSilence) {
    Recording r = Play(0, 0);
    ASSERT_GT(r.seconds(), 1.0) << "the device recorded next to nothing";
    const auto loud = std::find_if(r.samples.begin(), r.samples.end(), [](std::int16_t s) { return s != 0; });
    EXPECT_EQ(loud, r.samples.end()) << "sound at " << (loud - r.samples.begin()) / kChannels / double(kRate)
                                     << " s of " << r.seconds() << " s";
}

// Music off, effects full: the press clicks, the coin ticks its way down the pegs, the zone and the
// payment sound; no stretch between the press and the last sound is silent for long.
TEST_F(SoundEndToEnd, AtEffectVolumeOneAPlayIsHeardFromTheDropToTheZone) {
    const std::vector<int> peaks = Play(0, 1).Peaks();
    constexpr int kHeard = 300;  // about -40 dB below full scale
    const auto first = std::find_if(peaks.begin(), peaks.end(), [](int p) { return p >= kHeard; });
    ASSERT_NE(first, peaks.end()) << "nothing was heard";
    const auto last = std::find_if(peaks.rbegin(), peaks.rend(), [](int p) { return p >= kHeard; }).base();
    // The longest silence between two sounds, and how many sounds struck: a window half again as loud
    // as the one before (a tick, a click, a chime's start; not a tail or an echo).
    int longest = 0, run = 0, strikes = 0;
    for (auto it = first; it != last; ++it) {
        run = *it >= kHeard ? 0 : run + 1;
        longest = std::max(longest, run);
        strikes += it != peaks.begin() && *it >= kHeard && 2 * *it > 3 * *(it - 1);
    }
    const double span = static_cast<double>(last - first) / 100;
    ASSERT_GT(span, 1.0) << "the sounds of a play span more than a second";
    // The coin strikes a peg every few tenths of a second on its way down; without its ticks a play is
    // the press, a rune's chime or two and the zone, with silences of a second or more between (seven
    // strikes at most). Counted rather than timed where it can be: a loaded machine stretches a play.
    std::printf("sound: %d strikes in %.2f s, longest silence %d ms\n", strikes, span, longest * 10);
    EXPECT_TRUE(strikes >= 8 || (strikes >= 7 && longest * 10 < 1100))
        << "only " << strikes << " sounds struck in " << span << " s of play, the longest silence " << longest * 10
        << " ms";
    EXPECT_LT(*std::max_element(peaks.begin(), peaks.end()), 32767) << "the mix clips";
}

}  // namespace
