// ALSA, loaded when a program first plays sound rather than linked, so the
// library loads and runs (silently) on a machine without libasound. The
// calls the playback sink makes, resolved once from libasound.so.2, or the
// file FIELDBOX_ALSA_LIBRARY names.
#ifndef FIELDBOX_SRC_CONSOLE_ALSA_LIBRARY_HPP
#define FIELDBOX_SRC_CONSOLE_ALSA_LIBRARY_HPP

#if FIELDBOX_HAVE_ALSA
#include <alsa/asoundlib.h>

namespace fieldbox::console {

inline constexpr const char* kAlsaLibraryVariable = "FIELDBOX_ALSA_LIBRARY";

struct AlsaLibrary {
  decltype(&snd_lib_error_set_handler) setErrorHandler;
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_nonblock) nonblock;
  decltype(&snd_pcm_set_params) setParams;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_recover) recover;
  decltype(&snd_pcm_drain) drain;
  decltype(&snd_pcm_close) close;
};

// The library's calls, or null when libasound cannot be loaded or lacks
// one of them.
const AlsaLibrary* alsaLibrary();

}  // namespace fieldbox::console

#endif  // FIELDBOX_HAVE_ALSA
#endif  // FIELDBOX_SRC_CONSOLE_ALSA_LIBRARY_HPP
