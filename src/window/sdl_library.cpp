/*
 * Loads SDL at run time and hands out its functions as a table of pointers. The first call to
 * sdlLibrary builds a single LoadedSdl, which opens the library and resolves each name into the
 * table. Callers get the table only if everything was found; otherwise they get null and the
 * stored reason.
 */
#include "window/sdl_library.hpp"

#include "kit/run_time_library.hpp"

namespace fieldbox::window {
namespace {

constexpr kit::RunTimeLibrary kSdl = {"libSDL2-2.0.so.0", kSdlLibraryVariable, "libsdl2-2.0-0",
                                      "the window and its sound need SDL 2"};

// Holds the outcome of the one attempt, good or bad. The table may be partly filled when complete
// is false, so sdlLibrary does not hand it out then.
struct LoadedSdl {
  SdlLibrary calls{};
  bool complete = false;
  std::string failure;

  LoadedSdl() {
    void* library = kit::openLibrary(kSdl, failure);
    if (library == nullptr) return;
    kit::CallResolver get(library);
    get("SDL_InitSubSystem", calls.initSubSystem);
    get("SDL_QuitSubSystem", calls.quitSubSystem);
    get("SDL_GetError", calls.getError);
    get("SDL_SetHint", calls.setHint);
    get("SDL_free", calls.free);
    get("SDL_GetCurrentVideoDriver", calls.getCurrentVideoDriver);
    get("SDL_GetDesktopDisplayMode", calls.getDesktopDisplayMode);
    get("SDL_CreateWindow", calls.createWindow);
    get("SDL_DestroyWindow", calls.destroyWindow);
    get("SDL_GetWindowID", calls.getWindowId);
    get("SDL_GetWindowFlags", calls.getWindowFlags);
    get("SDL_SetWindowFullscreen", calls.setWindowFullscreen);
    get("SDL_SetWindowMinimumSize", calls.setWindowMinimumSize);
    get("SDL_SetWindowTitle", calls.setWindowTitle);
    get("SDL_GetWindowSurface", calls.getWindowSurface);
    get("SDL_UpdateWindowSurface", calls.updateWindowSurface);
    get("SDL_UpdateWindowSurfaceRects", calls.updateWindowSurfaceRects);
    get("SDL_LockSurface", calls.lockSurface);
    get("SDL_UnlockSurface", calls.unlockSurface);
    get("SDL_FillRect", calls.fillRect);
    get("SDL_MapRGB", calls.mapRgb);
    get("SDL_ShowCursor", calls.showCursor);
    get("SDL_PollEvent", calls.pollEvent);
    get("SDL_WaitEventTimeout", calls.waitEventTimeout);
    get("SDL_StartTextInput", calls.startTextInput);
    get("SDL_StopTextInput", calls.stopTextInput);
    get("SDL_GetModState", calls.getModState);
    get("SDL_GetKeyFromScancode", calls.getKeyFromScancode);
    get("SDL_GetClipboardText", calls.getClipboardText);
    get("SDL_OpenAudioDevice", calls.openAudioDevice);
    get("SDL_CloseAudioDevice", calls.closeAudioDevice);
    get("SDL_PauseAudioDevice", calls.pauseAudioDevice);
    get("SDL_QueueAudio", calls.queueAudio);
    get("SDL_GetQueuedAudioSize", calls.getQueuedAudioSize);
    // The resolver is asked once, after the last name; an empty fault is what marks the table
    // complete.
    failure = get.fault(kSdl);
    complete = failure.empty();
  }
};

}  // namespace

const SdlLibrary* sdlLibrary(std::string& error) {
  // A function-local static is initialised once even when several threads call at the same time,
  // and later calls reuse its result, including a failure.
  static const LoadedSdl sdl;
  if (sdl.complete) return &sdl.calls;
  error = sdl.failure;
  return nullptr;
}

}  // namespace fieldbox::window
