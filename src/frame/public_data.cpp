// The public data and their values at load. One record holds those values;
// the data start from it and a reload copies it back.
#include <algorithm>
#include <array>

#include "fieldbox/frame.hpp"
#include "frame/load_values.hpp"

namespace fieldbox {

namespace {

struct PublicDataAtLoad {
  std::array<char, 3> cfunctions;
  std::uint8_t eflen;
  std::array<std::uint8_t, 3> cfcodes;
  std::string_view str;
  std::uint8_t activet;
  std::uint8_t zwait;
  std::uint16_t zseg;
};

// The option letters and their bits, the banner in the line buffer, the
// general class table, no retrace wait, and no screen segment until the
// first ZAPINI.
constexpr PublicDataAtLoad kAtLoad{{'K', 'N', '#'}, 3, {0x01, 0x02, 0x04}, kBanner, 0, 0, 0};

}  // namespace

extern "C" {
char CFUNCTIONS[3] = {kAtLoad.cfunctions[0], kAtLoad.cfunctions[1], kAtLoad.cfunctions[2]};
std::uint8_t EFLEN = kAtLoad.eflen;
std::uint8_t CFCODES[3] = {kAtLoad.cfcodes[0], kAtLoad.cfcodes[1], kAtLoad.cfcodes[2]};
char STR[80] = {};
std::uint8_t ACTIVET = kAtLoad.activet;
std::uint8_t ZWAIT = kAtLoad.zwait;
std::uint16_t ZSEG = kAtLoad.zseg;
}

namespace {

// STR cannot be initialised from a string literal of 80 characters without
// a terminator in C++, so the banner is copied in before main runs.
const bool bannerLoaded = [] {
  std::copy(kAtLoad.str.begin(), kAtLoad.str.end(), STR);
  return true;
}();

}  // namespace

void reloadPublicData() {
  std::copy(kAtLoad.cfunctions.begin(), kAtLoad.cfunctions.end(), CFUNCTIONS);
  EFLEN = kAtLoad.eflen;
  std::copy(kAtLoad.cfcodes.begin(), kAtLoad.cfcodes.end(), CFCODES);
  std::copy(kAtLoad.str.begin(), kAtLoad.str.end(), STR);
  ACTIVET = kAtLoad.activet;
  ZWAIT = kAtLoad.zwait;
  ZSEG = kAtLoad.zseg;
  (void)bannerLoaded;
}

}  // namespace fieldbox
