// The public data and their values at load.
#include <algorithm>

#include "fieldbox/frame.hpp"
#include "frame/load_values.hpp"

namespace fieldbox {

extern "C" {
char CFUNCTIONS[3] = {'K', 'N', '#'};
std::uint8_t EFLEN = 3;
std::uint8_t CFCODES[3] = {0x01, 0x02, 0x04};
char STR[80] = {};
std::uint8_t ACTIVET = 0;
std::uint8_t ZWAIT = 0;
std::uint16_t ZSEG = 0;
}

namespace {

// STR cannot be initialised from a string literal of 80 characters without
// a terminator in C++, so the banner is copied in before main runs.
const bool bannerLoaded = [] {
  std::copy(kBanner.begin(), kBanner.end(), STR);
  return true;
}();

}  // namespace

void reloadPublicData() {
  CFUNCTIONS[0] = 'K';
  CFUNCTIONS[1] = 'N';
  CFUNCTIONS[2] = '#';
  EFLEN = 3;
  CFCODES[0] = 0x01;
  CFCODES[1] = 0x02;
  CFCODES[2] = 0x04;
  std::copy(kBanner.begin(), kBanner.end(), STR);
  ACTIVET = 0;
  ZWAIT = 0;
  ZSEG = 0;
  (void)bannerLoaded;
}

}  // namespace fieldbox
