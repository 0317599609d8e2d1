// SDL2 and its picture, text and mixer libraries, opened on first use (see SharedLibrary.h). Code that
// starts a subsystem asks with Load*() and reports the reason when it fails; code that runs only once
// that succeeded calls through Sdl(), Ttf(), Mix() or Img().
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

#include "app/SharedLibrary.h"

namespace engine {

#define ZORBEL_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_, BuildAudioCVT) X(SDL_, ConvertAudio) X(SDL_, ConvertSurfaceFormat) X(SDL_, CreateRGBSurfaceWithFormat) \
    X(SDL_, CreateRenderer) X(SDL_, CreateTexture) X(SDL_, CreateWindow) X(SDL_, DestroyRenderer)             \
    X(SDL_, DestroyTexture) X(SDL_, DestroyWindow) X(SDL_, FreeSurface) X(SDL_, GetCurrentAudioDriver)        \
    X(SDL_, GetCurrentVideoDriver) X(SDL_, GetError) X(SDL_, GetHint) X(SDL_, GetRendererInfo)                \
    X(SDL_, GetRendererOutputSize) X(SDL_, GetWindowFromID) X(SDL_, GetWindowSize) X(SDL_, InitSubSystem)     \
    X(SDL_, LockSurface) X(SDL_, PollEvent) X(SDL_, QuitSubSystem) X(SDL_, RWFromConstMem) X(SDL_, RenderClear) \
    X(SDL_, RenderCopyExF) X(SDL_, RenderFillRectF) X(SDL_, RenderPresent) X(SDL_, RenderSetClipRect)         \
    X(SDL_, ResetHint) X(SDL_, SetHint) X(SDL_, SetRenderDrawBlendMode) X(SDL_, SetRenderDrawColor)           \
    X(SDL_, SetTextureAlphaMod) X(SDL_, SetTextureBlendMode) X(SDL_, SetTextureColorMod) X(SDL_, StartTextInput) \
    X(SDL_, StopTextInput) X(SDL_, UnlockSurface) X(SDL_, UpdateTexture) X(SDL_, free) X(SDL_, getenv)        \
    X(SDL_, malloc) X(SDL_, strcasecmp) X(SDL_, strcmp)

#define ZORBEL_TTF_FUNCTIONS(X)                                                                               \
    X(TTF_, CloseFont) X(TTF_, FontAscent) X(TTF_, FontLineSkip) X(TTF_, GlyphIsProvided32)                   \
    X(TTF_, GlyphMetrics32) X(TTF_, Init) X(TTF_, OpenFont) X(TTF_, Quit) X(TTF_, RenderUTF8_Blended)         \
    X(TTF_, SetFontHinting) X(TTF_, SetFontStyle) X(TTF_, WasInit)

#define ZORBEL_MIX_FUNCTIONS(X)                                                                               \
    X(Mix_, AllocateChannels) X(Mix_, CloseAudio) X(Mix_, ExpireChannel) X(Mix_, FreeChunk) X(Mix_, HaltChannel) \
    X(Mix_, OpenAudio) X(Mix_, Pause) X(Mix_, PlayChannel) X(Mix_, Playing) X(Mix_, QuerySpec)                \
    X(Mix_, QuickLoad_RAW) X(Mix_, Resume) X(Mix_, Volume) X(Mix_, LoadMUS) X(Mix_, FreeMusic)                \
    X(Mix_, PlayMusic) X(Mix_, HaltMusic) X(Mix_, PauseMusic) X(Mix_, ResumeMusic) X(Mix_, VolumeMusic)       \
    X(Mix_, PlayingMusic)

#define ZORBEL_IMG_FUNCTIONS(X) X(IMG_, Load) X(IMG_, Load_RW) X(IMG_, SavePNG)

struct SdlFunctions {
    ZORBEL_SDL_FUNCTIONS(ZORBEL_LIBRARY_POINTER)
};
struct TtfFunctions {
    ZORBEL_TTF_FUNCTIONS(ZORBEL_LIBRARY_POINTER)
};
struct MixFunctions {
    ZORBEL_MIX_FUNCTIONS(ZORBEL_LIBRARY_POINTER)
};
struct ImgFunctions {
    ZORBEL_IMG_FUNCTIONS(ZORBEL_LIBRARY_POINTER)
};

// Each opens its library (and SDL2 under it) once; nullptr with the reason in `why` when it cannot.
const SdlFunctions* LoadSdl(std::string* why = nullptr);
const TtfFunctions* LoadTtf(std::string* why = nullptr);
const MixFunctions* LoadMix(std::string* why = nullptr);
const ImgFunctions* LoadImg(std::string* why = nullptr);

// The same, for code reached only after its Load*() succeeded: throws std::runtime_error otherwise.
const SdlFunctions& Sdl();
const TtfFunctions& Ttf();
const MixFunctions& Mix();
const ImgFunctions& Img();

// SDL_GetError() when SDL2 is loaded, else why it is not: the extension libraries report through it.
std::string SdlError();

}  // namespace engine
