// libasound.so.2 opened once, on the first sound, and kept for the life of
// the process: a worker thread may still be inside it at exit.
#include "console/alsa_library.hpp"

#if FIELDBOX_HAVE_ALSA
#include <dlfcn.h>

namespace fieldbox::console {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

const AlsaLibrary* load() {
  void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static AlsaLibrary alsa{};
  const bool complete =
      resolve(library, "snd_lib_error_set_handler", alsa.setErrorHandler) &&
      resolve(library, "snd_pcm_open", alsa.open) && resolve(library, "snd_pcm_nonblock", alsa.nonblock) &&
      resolve(library, "snd_pcm_set_params", alsa.setParams) && resolve(library, "snd_pcm_writei", alsa.writei) &&
      resolve(library, "snd_pcm_recover", alsa.recover) && resolve(library, "snd_pcm_drain", alsa.drain) &&
      resolve(library, "snd_pcm_close", alsa.close);
  return complete ? &alsa : nullptr;
}

}  // namespace

const AlsaLibrary* alsaLibrary() {
  static const AlsaLibrary* const alsa = load();
  return alsa;
}

}  // namespace fieldbox::console

#endif  // FIELDBOX_HAVE_ALSA
