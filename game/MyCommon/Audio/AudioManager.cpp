/*
 * Keeps background music going as a chain: PlayRandomBgm starts a clip and a coroutine that waits
 * out its length, then calls PlayRandomBgm again. The music volume lives on its source, while the
 * effect volume is a field copied to a source each time an effect starts. Both setters also write
 * to the preferences, from which Awake reads them back.
 */
#include "MyCommon/Audio/AudioManager.h"

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"

namespace Common {

void AudioManager::Awake() {
    if (!bgmSource || !clickSource) engine::Debug::LogError("Source为空！");
    if (bgmList.empty() || !clickClip) engine::Debug::LogError("Clip为空！");
    if (engine::AudioSource* s = bgmSource.get())
        s->SetVolume(PlayerPrefsExtend::GetFloat(save_BgmVolume, kDefaultVolume));
    // With no music the rest of the set-up still runs, so effect sounds keep their saved volume.
    PlayRandomBgm();
    // The click clip is set once here; PlayClickSFX relies on that and sets only the volume.
    if (engine::AudioSource* s = clickSource.get()) s->SetClip(clickClip);
    SFXVolume = PlayerPrefsExtend::GetFloat(save_SFXVolume, kDefaultVolume);
}

void AudioManager::PlayRandomBgm() {
    engine::AudioSource* source = bgmSource.get();
    // Returning here ends the chain, since no further wait is started.
    if (bgmList.empty() || !source) return;
    const auto& clip =
        bgmList[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bgmList.size())))];
    source->SetClip(clip);
    source->Play();
    // A null entry in the list counts as 0 seconds long, so the wait is nil and another clip is
    // drawn.
    StartCoroutine(WaitForBgmPlayback(clip ? clip->length() : 0));
}

engine::Coroutine AudioManager::WaitForBgmPlayback(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    PlayRandomBgm();
}

void AudioManager::SetBGMVolume(float bgmVolume) {
    if (engine::AudioSource* s = bgmSource.get()) s->SetVolume(bgmVolume);
    PlayerPrefsExtend::SaveFloat(save_BgmVolume, bgmVolume);
}

float AudioManager::GetBGMVolume() const {
    engine::AudioSource* s = bgmSource.get();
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

void AudioManager::PlayClickSFX() {
    engine::AudioSource* s = clickSource.get();
    if (!s) return;
    s->SetVolume(SFXVolume);
    s->Play();
}

}  // namespace Common
