// SDL 2, opened from libSDL2-2.0.so.0 when a window or SDL's sound is
// first asked for (see run_time_library.hpp): the calls the window and
// its sound sink make.
#ifndef FIELDBOX_SRC_WINDOW_SDL_LIBRARY_HPP
#define FIELDBOX_SRC_WINDOW_SDL_LIBRARY_HPP

#include <SDL2/SDL.h>

#include <string>

namespace fieldbox::window {

inline constexpr const char* kSdlLibraryVariable = "FIELDBOX_SDL_LIBRARY";

struct SdlLibrary {
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_GetError) getError;
  decltype(&SDL_SetHint) setHint;
  decltype(&SDL_free) free;
  // Video and windows.
  decltype(&SDL_GetCurrentVideoDriver) getCurrentVideoDriver;
  decltype(&SDL_GetDesktopDisplayMode) getDesktopDisplayMode;
  decltype(&SDL_CreateWindow) createWindow;
  decltype(&SDL_DestroyWindow) destroyWindow;
  decltype(&SDL_GetWindowID) getWindowId;
  decltype(&SDL_GetWindowFlags) getWindowFlags;
  decltype(&SDL_SetWindowFullscreen) setWindowFullscreen;
  decltype(&SDL_SetWindowMinimumSize) setWindowMinimumSize;
  decltype(&SDL_SetWindowTitle) setWindowTitle;
  decltype(&SDL_GetWindowSurface) getWindowSurface;
  decltype(&SDL_UpdateWindowSurface) updateWindowSurface;
  decltype(&SDL_UpdateWindowSurfaceRects) updateWindowSurfaceRects;
  decltype(&SDL_LockSurface) lockSurface;
  decltype(&SDL_UnlockSurface) unlockSurface;
  decltype(&SDL_FillRect) fillRect;
  decltype(&SDL_MapRGB) mapRgb;
  decltype(&SDL_ShowCursor) showCursor;
  // Events, keys and the clipboard.
  decltype(&SDL_PollEvent) pollEvent;
  decltype(&SDL_WaitEventTimeout) waitEventTimeout;
  decltype(&SDL_StartTextInput) startTextInput;
  decltype(&SDL_StopTextInput) stopTextInput;
  decltype(&SDL_GetModState) getModState;
  decltype(&SDL_GetKeyFromScancode) getKeyFromScancode;
  decltype(&SDL_GetClipboardText) getClipboardText;
  // Sound.
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_QueueAudio) queueAudio;
  decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize;
};

// SDL's calls, or null with the reason (the same each time: the library
// is looked for once) in error.
const SdlLibrary* sdlLibrary(std::string& error);

}  // namespace fieldbox::window

#endif  // FIELDBOX_SRC_WINDOW_SDL_LIBRARY_HPP
