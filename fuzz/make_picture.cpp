// Compiles arbitrary picture strings and applies the templates to arbitrary
// data. Every string lives in a buffer of exactly its length, so a read or
// write past it is caught. Checked on the way:
// - a compiled template gives every position of its picture back;
// - a laid-out string merges back from its raw form and strips back to it;
// - the readers take any bytes as a template without leaving it;
// - a picture held in STR compiles as one held anywhere else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"

using namespace fieldbox;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

String span(std::vector<char>& v) { return {v.data(), v.size()}; }
ConstString view(const std::vector<char>& v) { return {v.data(), v.size()}; }

// The body as MAKEPICTURE reads it, or nothing on an error.
bool pictureBody(const std::vector<char>& picture, std::vector<char>& body) {
  std::size_t i = !picture.empty() && picture[0] == '@' ? 1 : 0;
  for (; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == ' ') {
      body.assign(picture.begin() + static_cast<std::ptrdiff_t>(i) + 1, picture.end());
      return true;
    }
    if (c == '#') {
      if (i + 1 == picture.size()) return false;
      body.assign(1, picture[i + 1]);
      return true;
    }
    if (c != 'K' && c != 'N') return false;
  }
  return false;
}

void applyAll(const std::vector<char>& fieldTemplate, const std::vector<char>& data) {
  std::vector<char> d = data;
  MERGEPICTURE(span(d), view(fieldTemplate));
  d = data;
  Integer stripped = 0;
  STRIPPICTURE(span(d), view(fieldTemplate), stripped);
  check(static_cast<std::uint16_t>(stripped) <= data.size());
  d = data;
  MESHPICTURE(span(d), view(fieldTemplate));
}

void roundTrip(const std::vector<char>& fieldTemplate, const std::vector<char>& data) {
  const ConstString body = templateBody(view(fieldTemplate));
  ACTIVET = 0;
  std::vector<char> laidOut = data;
  std::vector<char> raw;
  for (std::size_t p = 0; p < laidOut.size(); ++p) {
    const PositionTest t = testPosition(body, p);
    if (t.input) {
      raw.push_back(laidOut[p]);
    } else {
      laidOut[p] = static_cast<char>(t.templateChar);
    }
  }
  if (laidOut.empty()) return;
  std::vector<char> merged = raw;
  merged.resize(laidOut.size(), '~');
  MERGEPICTURE(span(merged), view(fieldTemplate));
  check(merged == laidOut);
  std::vector<char> stripped = laidOut;
  Integer length = 0;
  STRIPPICTURE(span(stripped), view(fieldTemplate), length);
  check(static_cast<std::uint16_t>(length) == raw.size());
  for (std::size_t i = 0; i < stripped.size(); ++i) check(stripped[i] == (i < raw.size() ? raw[i] : laidOut.back()));
  check(ACTIVET == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the table and where the picture ends; the rest is
  // the picture, then the data.
  ACTIVET = bytes[0] & 0x80 ? 0xFF : 0;
  const std::size_t pictureSize = std::min<std::size_t>(bytes[1] | ((bytes[0] & 0x07u) << 8), size - 2);
  std::vector<char> picture(bytes + 2, bytes + 2 + pictureSize);
  const std::vector<char> data(bytes + 2 + pictureSize, bytes + size);
  const std::vector<char> original = picture;

  Integer length = -1;
  Integer error = -1;
  MAKEPICTURE(span(picture), length, error);
  // The same picture held in STR itself, as a C caller may pass it,
  // compiles the same; only the 0 byte after the template differs.
  if (!original.empty() && original.size() <= sizeof STR) {
    std::copy(original.begin(), original.end(), STR);
    Integer inStrLength = -1;
    Integer inStrError = -1;
    MAKEPICTURE(String(STR, original.size()), inStrLength, inStrError);
    check(inStrLength == length && inStrError == error);
    for (std::size_t i = 0; i < picture.size(); ++i) {
      const bool zeroByte = error == kPictureCompiled && i == static_cast<std::size_t>(length);
      check(STR[i] == (zeroByte ? '\0' : picture[i]));
    }
  }
  std::vector<char> body;
  if (error != kPictureCompiled) {
    check(length == 0 && picture == original);
    check(error != kPictureTooLong || pictureBody(original, body));
    if (error != kPictureTooLong) check(!pictureBody(original, body));
    // Not a template, but any bytes must read safely as one.
    applyAll(original, data);
    Integer count = 0;
    PICTURELEN(view(original), count);
    return 0;
  }
  check(pictureBody(original, body));
  const auto templateSize = static_cast<std::uint16_t>(length);
  check(templateSize >= 1 && templateSize <= picture.size());
  const std::vector<char> fieldTemplate(picture.begin(), picture.begin() + templateSize);

  // Nothing lost: every position of the body comes back.
  Integer positions = 0;
  PICTURELEN(view(fieldTemplate), positions);
  check(static_cast<std::uint16_t>(positions) == std::min<std::size_t>(body.size(), UINT16_MAX));
  TemplateWalker walker(templateBody(view(fieldTemplate)));
  for (std::size_t p = 0; p < body.size(); ++p) {
    check(!walker.atEnd());
    const std::uint8_t c = walker.next();
    check(c == static_cast<std::uint8_t>(body[p]));
    if (p < 64) check(GETMASKC(templateBody(view(fieldTemplate)), p) == c);
  }
  check(walker.atEnd());
  for (std::size_t i = 0; i < data.size() && i < 32; ++i) {
    const auto t = TESTCHAR(static_cast<std::uint8_t>(data[i]), static_cast<std::uint8_t>(i * 37));
    check(!t.accepted || CHKTEMP(static_cast<std::uint8_t>(data[i])));
  }

  applyAll(fieldTemplate, data);
  roundTrip(fieldTemplate, data);
  return 0;
}
