#include "frontend/web_choice.hpp"

#if FIELDBOX_HAVE_WEB
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fieldbox/web/web_host.hpp"
#endif

namespace fieldbox::frontend {

#if FIELDBOX_HAVE_WEB

namespace {

// The host's own sink, lent to the speaker.
class PageSound final : public AudioSink {
 public:
  // Keeps a reference, not ownership: destroying this object leaves the host's sink in place, so a
  // caller can own a unique_ptr to it.
  explicit PageSound(AudioSink& pages) : pages_(pages) {}
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override {
    pages_.attached(current, hostTime);
  }
  void changed(const SpeakerEvent& event) override { pages_.changed(event); }
  void reached(std::uint64_t time) override { pages_.reached(time); }
  void detached(std::uint64_t time) override { pages_.detached(time); }
  bool playsInRealTime() const override { return pages_.playsInRealTime(); }

 private:
  AudioSink& pages_;
};

// The secret a program that relays the page gave for its Unix-domain
// socket, taken out of the environment so that the program's own children
// do not inherit it.
bool secretFromEnvironment(web::WebOptions& options, std::string& error) {
  const char* given = std::getenv(web::kWebSecretVariable);
  if (given == nullptr) return true;
  const std::string_view secret(given);
  constexpr std::size_t kShortest = 16;
  constexpr std::size_t kLongest = 128;
  const bool fit =
      secret.size() >= kShortest && secret.size() <= kLongest && std::all_of(secret.begin(), secret.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      });
  if (!fit) {
    error = std::string(web::kWebSecretVariable) + " is 16 to 128 letters and digits";
    return false;
  }
  options.secret = std::string(secret);
  (void)::unsetenv(web::kWebSecretVariable);
  // The program that gave the secret knows the address; it goes in no log.
  options.announce = [](const std::string&) {};
  return true;
}

}  // namespace

std::unique_ptr<AudioSink> webSound(FrontEnd& web) {
  return std::make_unique<PageSound>(static_cast<web::WebHost&>(web).audio());
}

std::unique_ptr<FrontEnd> makeWeb(const std::string& where, std::string& error) {
  web::WebOptions options;
  if (!web::webAddressFrom(where, options, error)) return nullptr;
  if (!options.unixPath.empty() && !secretFromEnvironment(options, error)) return nullptr;
  const char* words = std::getenv(web::kWebVariable);
  std::string unknown;
  if (!web::webOptionsFrom(words == nullptr ? "" : words, options, unknown)) {
    (void)std::fprintf(stderr, "%s\n", unknown.c_str());
  }
  return std::make_unique<web::WebHost>(std::move(options));
}

#else

std::unique_ptr<AudioSink> webSound(FrontEnd& web) {
  (void)web;
  return nullptr;
}

std::unique_ptr<FrontEnd> makeWeb(const std::string& where, std::string& error) {
  (void)where;
  error =
      "the web front end is not part of this build (Boost's headers, Debian's libboost-dev, were missing when it was "
      "built)";
  return nullptr;
}

#endif

}  // namespace fieldbox::frontend
