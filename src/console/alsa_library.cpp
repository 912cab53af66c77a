// libasound.so.2 opened once, on the first sound, through the one loader,
// and kept for the life of the process: a worker thread may still be
// inside it at exit.
#include "console/alsa_library.hpp"

#if FIELDBOX_HAVE_ALSA
#include <string>

#include "kit/run_time_library.hpp"

namespace fieldbox::console {
namespace {

constexpr kit::RunTimeLibrary kAlsa = {"libasound.so.2", kAlsaLibraryVariable, "libasound2",
                                       "the terminal's sound needs ALSA"};

const AlsaLibrary* load() {
  std::string ignored;
  void* library = kit::openLibrary(kAlsa, ignored);
  if (library == nullptr) return nullptr;
  static AlsaLibrary alsa{};
  kit::CallResolver get(library);
  get("snd_lib_error_set_handler", alsa.setErrorHandler);
  get("snd_pcm_open", alsa.open);
  get("snd_pcm_nonblock", alsa.nonblock);
  get("snd_pcm_set_params", alsa.setParams);
  get("snd_pcm_writei", alsa.writei);
  get("snd_pcm_recover", alsa.recover);
  get("snd_pcm_drain", alsa.drain);
  get("snd_pcm_close", alsa.close);
  return get.fault(kAlsa).empty() ? &alsa : nullptr;
}

}  // namespace

const AlsaLibrary* alsaLibrary() {
  static const AlsaLibrary* const alsa = load();
  return alsa;
}

}  // namespace fieldbox::console

#endif  // FIELDBOX_HAVE_ALSA
