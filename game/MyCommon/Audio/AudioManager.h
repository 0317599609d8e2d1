#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "engine/assets/DataFields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"

namespace Common {

// Background music in random order without end, and effect sounds at one shared volume; both volumes
// are saved. Placed in the scene with its sources and clips; its set-up runs whenever it wakes, and
// it registers as the instance on the first use of Instance().
class AudioManager : public MonoSingleton<AudioManager> {
    ZORBEL_COMPONENT(AudioManager)
  public:
    static constexpr const char* FullName() { return "Common.AudioManager"; }
    static constexpr const char* save_BgmVolume = "BgmVolume_AudioManager";
    static constexpr const char* save_SFXVolume = "SFXVolume_AudioManager";
    static constexpr float kDefaultVolume = 0.5f;

    AudioManager() = default;
    // What a copy takes from its template; the object references among them are remapped. The volume
    // and the music's generator are set up when the copy wakes.
    static constexpr auto CopiedFields() {
        return engine::Fields(&AudioManager::bgmList, &AudioManager::bgmSource, &AudioManager::clickClip,
                              &AudioManager::clickSource);
    }
    AudioManager(const AudioManager& o) : MonoSingleton<AudioManager>(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Editor data.
    std::vector<std::shared_ptr<engine::AudioClip>> bgmList;  // BGM：
    engine::Ref<engine::AudioSource> bgmSource;
    std::shared_ptr<engine::AudioClip> clickClip;  // 音效(SFX)：
    engine::Ref<engine::AudioSource> clickSource;

    void SetBGMVolume(float bgmVolume);
    float GetBGMVolume() const;
    // Applies to the effect sounds started afterwards.
    void SetSFXVolume(float sfxVolume);
    float GetSFXVolume() const { return SFXVolume; }
    void PlaySFX(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
    void PlayClickSFX();

    // The sound `name` of the content folder ("sounds/<name>.wav" in the asset database); null, with
    // the database's error logged, when it is not there.
    static std::shared_ptr<engine::AudioClip> LoadSound(const std::string& name);
    // Content names sounds by file name: letters, digits, '_' and '-', at most kMaxSoundName.
    static constexpr std::size_t kMaxSoundName = 64;
    static bool IsSoundName(const std::string& name);
    // Reads the sound field `field` of a content object; a name that can never be a sound is an error
    // naming the field and the value. Null when there is none or it is not there.
    static std::shared_ptr<engine::AudioClip> ReadSound(const nlohmann::json& obj, std::string_view field,
                                                        std::string& name, engine::DataErrors& errors,
                                                        engine::Need need);

    // A clip picked at random (the same may come twice running), and the next when it has played.
    void PlayRandomBgm();

  protected:
    void Awake() override;

  private:
    engine::Coroutine WaitForBgmPlayback(float seconds);

    float SFXVolume = kDefaultVolume;
    // The music's own draws: a song ends at no fixed point of a play, so drawing from the shared
    // generator there would shift every draw after it and a seeded play would not repeat.
    engine::Rng _bgmRandom;
};

}  // namespace Common
