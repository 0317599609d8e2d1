/*
 * Holds one lazily opened function table for SDL2 and one for each of its text, mixer and picture
 * libraries. The Load functions hand back a table or null with a reason, while Sdl, Ttf, Mix and
 * Img go through Loaded, which throws that reason instead. Building the tables at start-up opens
 * no library; the first request does.
 */
#include "app/SdlLibraries.h"

#include <stdexcept>

namespace engine {
namespace {
using detail::LazyLibrary;
using detail::OpenSharedLibrary;

#if defined(__ANDROID__)
constexpr const char* kSdl = "libSDL2.so";
constexpr const char* kTtf = "libSDL2_ttf.so";
constexpr const char* kMix = "libSDL2_mixer.so";
constexpr const char* kImg = "libSDL2_image.so";
#else
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";
constexpr const char* kMix = "libSDL2_mixer-2.0.so.0";
constexpr const char* kImg = "libSDL2_image-2.0.so.0";
#endif

// The extensions report their errors through SDL2's, so each needs SDL2's table as well.
LazyLibrary<SdlFunctions> sdl([](SdlFunctions& table) {
    // The parameter must be called table, because ZORBEL_LIBRARY_SYMBOL expands to &table.name for
    // each function.
    return OpenSharedLibrary(kSdl, {ZORBEL_SDL_FUNCTIONS(ZORBEL_LIBRARY_SYMBOL)});
});
LazyLibrary<TtfFunctions> ttf([](TtfFunctions& table) {
    std::string why;
    // When SDL2 fails, its reason becomes this table's error and SDL2_ttf is not tried.
    // LazyLibrary fills a table once, so the failure lasts for the run.
    if (!LoadSdl(&why)) return why;
    return OpenSharedLibrary(kTtf, {ZORBEL_TTF_FUNCTIONS(ZORBEL_LIBRARY_SYMBOL)});
});
LazyLibrary<MixFunctions> mix([](MixFunctions& table) {
    std::string why;
    if (!LoadSdl(&why)) return why;
    return OpenSharedLibrary(kMix, {ZORBEL_MIX_FUNCTIONS(ZORBEL_LIBRARY_SYMBOL)});
});
LazyLibrary<ImgFunctions> img([](ImgFunctions& table) {
    std::string why;
    if (!LoadSdl(&why)) return why;
    return OpenSharedLibrary(kImg, {ZORBEL_IMG_FUNCTIONS(ZORBEL_LIBRARY_SYMBOL)});
});

template <class Table>
const Table& Loaded(LazyLibrary<Table>& library) {
    std::string why;
    if (const Table* t = library.Load(&why)) return *t;
    throw std::runtime_error(why);
}

}  // namespace

const SdlFunctions* LoadSdl(std::string* why) { return sdl.Load(why); }
const TtfFunctions* LoadTtf(std::string* why) { return ttf.Load(why); }
const MixFunctions* LoadMix(std::string* why) { return mix.Load(why); }
const ImgFunctions* LoadImg(std::string* why) { return img.Load(why); }

const SdlFunctions& Sdl() { return Loaded(sdl); }
const TtfFunctions& Ttf() { return Loaded(ttf); }
const MixFunctions& Mix() { return Loaded(mix); }
const ImgFunctions& Img() { return Loaded(img); }

std::string SdlError() {
    std::string why;
    // Opens SDL2 if nothing has yet; the text is copied into the returned string.
    if (const SdlFunctions* s = LoadSdl(&why)) return s->GetError();
    return why;
}

}  // namespace engine
