/*
 * Keeps music going through two methods that call each other: one starts a random clip and a
 * coroutine that waits out its length, and the coroutine calls the first again. Music volume lives
 * on its source, effect volume in a field applied as each effect starts; both setters save at once
 * and waking reads the values back. Sound names from content are checked before they become asset
 * paths.
 */
#include "MyCommon/Audio/AudioManager.h"

#include <cctype>
#include <limits>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MediaAssets.h"

namespace Common {

void AudioManager::Awake() {
    // Missing wiring is only logged; the steps below test each source again and go on without it.
    if (!bgmSource || !clickSource) engine::Debug::LogError("Source为空！");
    if (bgmList.empty() || !clickClip) engine::Debug::LogError("Clip为空！");
    if (engine::AudioSource* s = bgmSource.get())
        s->SetVolume(PlayerPrefsExtend::GetFloat(save_BgmVolume, kDefaultVolume));
    // One draw at set-up seeds the music's own stream, so a seeded game still hears the same songs (taken
    // from the generator itself, past any scripted draws).
    _bgmRandom.Seed(static_cast<std::uint32_t>(engine::Random::Shared().Range(0, std::numeric_limits<int>::max())));
    // With no music the rest of the set-up still runs, so effect sounds keep their saved volume.
    PlayRandomBgm();
    if (engine::AudioSource* s = clickSource.get()) s->SetClip(clickClip);
    SFXVolume = PlayerPrefsExtend::GetFloat(save_SFXVolume, kDefaultVolume);
}

void AudioManager::PlayRandomBgm() {
    engine::AudioSource* source = bgmSource.get();
    if (bgmList.empty() || !source) return;
    const auto& clip =
        bgmList[static_cast<std::size_t>(_bgmRandom.Range(0, static_cast<int>(bgmList.size())))];
    source->SetClip(clip);
    source->Play();
    StartCoroutine(WaitForBgmPlayback(clip ? clip->length() : 0));
}

engine::Coroutine AudioManager::WaitForBgmPlayback(float seconds) {
    // The wait follows the clip's length, not the source's state, so stopping the source early
    // does not bring the next song forward.
    co_await engine::WaitForSeconds(seconds);
    PlayRandomBgm();
}

void AudioManager::SetBGMVolume(float bgmVolume) {
    if (engine::AudioSource* s = bgmSource.get()) s->SetVolume(bgmVolume);
    PlayerPrefsExtend::SaveFloat(save_BgmVolume, bgmVolume);
}

float AudioManager::GetBGMVolume() const {
    engine::AudioSource* s = bgmSource.get();
    // Without a source this is 0, whatever volume is saved.
    return s ? s->volume() : 0;
}

void AudioManager::SetSFXVolume(float sfxVolume) {
    SFXVolume = sfxVolume;
    PlayerPrefsExtend::SaveFloat(save_SFXVolume, sfxVolume);
}

void AudioManager::PlaySFX(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!source || !clip) return;
    source->SetClip(clip);
    source->SetVolume(SFXVolume);
    source->Play();
}

std::shared_ptr<engine::AudioClip> AudioManager::LoadSound(const std::string& name) {
    auto handle = engine::AssetDatabase::Current().Load<engine::ClipAsset>("sounds/" + name + ".wav");
    return handle ? handle->clip : nullptr;
}

bool AudioManager::IsSoundName(const std::string& name) {
    if (name.empty() || name.size() > kMaxSoundName) return false;
    // Refusing '/' and '.' keeps the path inside the sounds folder: "../x" fails at its first
    // character. The cast matters because isalnum is undefined for negative char values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::shared_ptr<engine::AudioClip> AudioManager::ReadSound(const nlohmann::json& obj, std::string_view field,
                                                           std::string& name, engine::DataErrors& errors,
                                                           engine::Need need) {
    if (!engine::data::Read(obj, field, name, errors, need)) return nullptr;
    if (IsSoundName(name)) return LoadSound(name);
    // A 100-character name is reported as its first 40 characters and "... (100 characters)".
    const std::string shown =
        name.size() > 40 ? name.substr(0, 40) + "... (" + std::to_string(name.size()) + " characters)" : name;
    errors.Add(field, "value '" + shown + "' is not a sound name (letters, digits, '_' and '-', at most " +
                          std::to_string(kMaxSoundName) + ")");
    // A malformed name is cleared, while a well-formed one whose file is missing stays in `name`.
    name.clear();
    return nullptr;
}

void AudioManager::PlayClickSFX() {
    engine::AudioSource* s = clickSource.get();
    if (!s) return;
    // The clip was set on waking; the volume is set per click to pick up changes.
    s->SetVolume(SFXVolume);
    s->Play();
}

}  // namespace Common
