// SDL, SDL_ttf and SDL_image, loaded when the game first calls them rather than when the program
// starts. Linked the usual way, the three and the sixty-odd libraries they need were loaded and
// linked by every start-up, about a quarter of a headless one, which never calls them: a run
// without a window, picture or sound device has no use for SDL.
//
// Each function the game calls is defined here under SDL's own name and hands the call on to the
// library's function, which it looks up on its first call (the library is opened then, once, with
// everything it needs). The compiler checks every definition against SDL's header. A function
// missing from the list below is linked from the library itself as before, which only loads the
// library at start-up again (the app test `TheProgramStartsWithoutSdl` says so): add it here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// One shared library and the state of its opening. A once_flag can be neither copied nor moved, so
// a Library cannot be either, and Find takes it by reference.
struct Library {
  // The runtime name with its version, not the development link that ends in plain .so. Having no
  // slash, it is looked up along the system loader's usual search path.
  const char* soname;
  // Makes the opening happen once even when several threads make their first call together: one
  // opens the library and the others wait for it.
  std::once_flag opened;
  // Null until the library is opened, and still null if opening failed. It is never closed,
  // because the forwarders keep function addresses that would dangle afterwards.
  void* handle = nullptr;
};

// These three are initialised from constants, so they are ready before any constructor of a global
// object runs, and such a constructor may already call a forwarded function.
Library gSdl{"libSDL2-2.0.so.0", {}, nullptr};
// Opening this library also brings in the libraries it depends on, SDL among them. The loader
// keeps one copy of a library for each soname, so it does not matter whether a TTF or an SDL call
// comes first.
Library gTtf{"libSDL2_ttf-2.0.so.0", {}, nullptr};
// Opened separately from the other two, so a program that never calls an IMG function never loads
// the picture decoders behind it.
Library gImage{"libSDL2_image-2.0.so.0", {}, nullptr};

// The library's own function `name`. A library that cannot be opened ends the program as the
// system's loader would have at start-up.
void* Find(Library& library, const char* name) {
  // RTLD_NOW resolves every symbol while opening, so an incomplete installation fails here with a
  // message and not in the middle of a later call. RTLD_GLOBAL offers the library's symbols to
  // those opened after it. A failed dlopen returns normally from the lambda, so the flag counts as
  // done and the handle stays null. Once call_once returns, the handle can be read without a lock.
  std::call_once(library.opened, [&library] { library.handle = ::dlopen(library.soname, RTLD_NOW | RTLD_GLOBAL); });
  // The lookup goes through this library's handle because the program defines functions of the
  // same names itself, and a search of the whole program could return the forwarder, which would
  // then call itself. A null handle must not reach dlsym for the same reason: glibc takes null to
  // mean that global search.
  void* function = library.handle ? ::dlsym(library.handle, name) : nullptr;
  // Covers both failures, a library that did not open and a library that lacks the function, for
  // instance because the installed one is older than the header.
  if (!function) {
    // dlerror() hands over its message once and then clears it, so it is read a single time and
    // kept. It can also return null, which must not be passed to %s.
    const char* why = ::dlerror();
    std::fprintf(stderr, "deepcast: cannot load %s from %s: %s\n", name, library.soname, why ? why : "not found");
    // The forwarders return pointers, numbers or nothing at all, so they have no common way to
    // report a failure to their callers. abort() ends the program without running destructors or
    // exit handlers, which might call SDL again.
    std::abort();
  }
  // Never null, so the forwarders call the result without checking it.
  return function;
}

}  // namespace

// Defines one forwarder. Parameters and arguments are passed in their own brackets, so their
// commas do not split the macro's arguments. The static is initialised on the first call, guarded
// by the language against threads racing, and later calls go straight through the kept address.
// The pointer's type comes from SDL's declaration, and a definition that differs from it does not
// compile, as C functions cannot be overloaded. Returning the call's result is valid for void
// functions too. Functions with a variable argument list cannot be forwarded this way.
#define DEEPCAST_FORWARD(library, result, name, parameters, arguments)                      \
  extern "C" result name parameters {                                                       \
    static const auto function = reinterpret_cast<decltype(&::name)>(Find(library, #name)); \
    return function arguments;                                                              \
  }

// The first IMG_Load opens SDL_image, finds "IMG_Load" in it and keeps the address; the second
// only makes the call. Three things in an entry are not caught by the compiler. Arguments of the
// same type in the wrong order, such as w and h, are passed on swapped. A TTF function listed
// under gSdl aborts at its first call. A name that SDL's header defines as a macro is looked up
// unexpanded, so the real function must be listed: SDL_UpperBlit, not SDL_BlitSurface.
DEEPCAST_FORWARD(gImage, SDL_Surface*, IMG_Load, (const char* file), (file))
DEEPCAST_FORWARD(gImage, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
DEEPCAST_FORWARD(gSdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
DEEPCAST_FORWARD(gSdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags),
                 (src, pixel_format, flags))
DEEPCAST_FORWARD(gSdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                 (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
DEEPCAST_FORWARD(gSdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                 (window, index, flags))
DEEPCAST_FORWARD(gSdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
DEEPCAST_FORWARD(gSdl, SDL_Texture*, SDL_CreateTexture,
                 (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
DEEPCAST_FORWARD(gSdl, SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface* surface),
                 (renderer, surface))
DEEPCAST_FORWARD(gSdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags))
DEEPCAST_FORWARD(gSdl, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
DEEPCAST_FORWARD(gSdl, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
DEEPCAST_FORWARD(gSdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
DEEPCAST_FORWARD(gSdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
DEEPCAST_FORWARD(gSdl, const char*, SDL_GetCurrentAudioDriver, (), ())
DEEPCAST_FORWARD(gSdl, const char*, SDL_GetError, (), ())
DEEPCAST_FORWARD(gSdl, void, SDL_GetRGBA,
                 (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b, Uint8* a),
                 (pixel, format, r, g, b, a))
DEEPCAST_FORWARD(gSdl, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
DEEPCAST_FORWARD(gSdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
DEEPCAST_FORWARD(gSdl, SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
DEEPCAST_FORWARD(gSdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
DEEPCAST_FORWARD(gSdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
DEEPCAST_FORWARD(gSdl, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
DEEPCAST_FORWARD(gSdl, void, SDL_HapticClose, (SDL_Haptic * haptic), (haptic))
DEEPCAST_FORWARD(gSdl, SDL_Haptic*, SDL_HapticOpen, (int device_index), (device_index))
DEEPCAST_FORWARD(gSdl, int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic))
DEEPCAST_FORWARD(gSdl, int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length),
                 (haptic, strength, length))
DEEPCAST_FORWARD(gSdl, int, SDL_HapticRumbleSupported, (SDL_Haptic * haptic), (haptic))
DEEPCAST_FORWARD(gSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
DEEPCAST_FORWARD(gSdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
DEEPCAST_FORWARD(gSdl, int, SDL_NumHaptics, (), ())
DEEPCAST_FORWARD(gSdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
                 (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                  int allowed_changes),
                 (device, iscapture, desired, obtained, allowed_changes))
DEEPCAST_FORWARD(gSdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
DEEPCAST_FORWARD(gSdl, int, SDL_PollEvent, (SDL_Event * event), (event))
DEEPCAST_FORWARD(gSdl, int, SDL_PushEvent, (SDL_Event * event), (event))
DEEPCAST_FORWARD(gSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderCopyF,
                 (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect),
                 (renderer, texture, srcrect, dstrect))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect), (renderer, rect))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderGeometryRaw,
                 (SDL_Renderer * renderer, SDL_Texture* texture, const float* xy, int xy_stride, const SDL_Color* color,
                  int color_stride, const float* uv, int uv_stride, int num_vertices, const void* indices,
                  int num_indices, int size_indices),
                 (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices, indices,
                  num_indices, size_indices))
DEEPCAST_FORWARD(gSdl, void, SDL_RenderGetScale, (SDL_Renderer * renderer, float* scaleX, float* scaleY),
                 (renderer, scaleX, scaleY))
DEEPCAST_FORWARD(gSdl, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
DEEPCAST_FORWARD(gSdl, void, SDL_RenderLogicalToWindow,
                 (SDL_Renderer * renderer, float logicalX, float logicalY, int* windowX, int* windowY),
                 (renderer, logicalX, logicalY, windowX, windowY))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderReadPixels,
                 (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
                 (renderer, rect, format, pixels, pitch))
DEEPCAST_FORWARD(gSdl, int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h))
DEEPCAST_FORWARD(gSdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
                 (renderer, blendMode))
DEEPCAST_FORWARD(gSdl, int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                 (renderer, r, g, b, a))
DEEPCAST_FORWARD(gSdl, int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode),
                 (surface, blendMode))
DEEPCAST_FORWARD(gSdl, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
DEEPCAST_FORWARD(gSdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),
                 (texture, blendMode))
DEEPCAST_FORWARD(gSdl, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
                 (texture, r, g, b))
DEEPCAST_FORWARD(gSdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
DEEPCAST_FORWARD(gSdl, int, SDL_ShowSimpleMessageBox,
                 (Uint32 flags, const char* title, const char* message, SDL_Window* window),
                 (flags, title, message, window))
DEEPCAST_FORWARD(gSdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
DEEPCAST_FORWARD(gSdl, int, SDL_UpdateTexture,
                 (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                 (texture, rect, pixels, pitch))
DEEPCAST_FORWARD(gSdl, int, SDL_UpperBlit,
                 (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                 (src, srcrect, dst, dstrect))
DEEPCAST_FORWARD(gSdl, void*, SDL_memcpy, (void* dst, const void* src, size_t len), (dst, src, len))
DEEPCAST_FORWARD(gTtf, void, TTF_CloseFont, (TTF_Font * font), (font))
DEEPCAST_FORWARD(gTtf, int, TTF_FontHeight, (const TTF_Font* font), (font))
DEEPCAST_FORWARD(gTtf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
DEEPCAST_FORWARD(gTtf, int, TTF_Init, (), ())
DEEPCAST_FORWARD(gTtf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
DEEPCAST_FORWARD(gTtf, void, TTF_Quit, (), ())
DEEPCAST_FORWARD(gTtf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength))
DEEPCAST_FORWARD(gTtf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
DEEPCAST_FORWARD(gTtf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h))
