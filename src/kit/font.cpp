// PSF and Unifont .hex fonts read into the PC's 256 character slots.
#include "fieldbox/kit/font.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "emulated/named_file.hpp"
#include "fieldbox/kit/cp437.hpp"
#include "kit/messages.hpp"
#include "utf8.hpp"

namespace fieldbox::kit {
namespace {

// PSF version 1: two magic bytes, a mode byte and the glyph height; 256
// glyphs (512 with mode bit 0) of one byte a line follow, then, with mode
// bit 1, a table of 16-bit code points for each glyph, ended by FFFFh
// (FFFEh begins the glyph's multi-character sequences).
constexpr std::uint8_t kPsf1Magic0 = 0x36;
constexpr std::uint8_t kPsf1Magic1 = 0x04;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1Sequence = 0xFFFE;

// PSF version 2: a little-endian header of eight words (magic, version,
// header size, flags, glyph count, bytes a glyph, height, width); with
// flag bit 0 a table of UTF-8 code points follows the glyphs, each glyph's
// ended by FFh (FEh begins its sequences).
constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2Sequence = 0xFE;

constexpr std::uint8_t kGlyphWidth = 8;
// No font file this reads comes near it; Unifont's .hex is under 4 MB.
constexpr std::size_t kLargestFontFile = 32u << 20;
// Unifont's .hex: "XXXX:" and 32 hex digits for an 8 x 16 glyph (64 for
// the double-width ones, which no PC character needs).
constexpr std::size_t kHexNarrowDigits = 32;
constexpr std::uint8_t kHexHeight = 16;
constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr const char* kVgaFace = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr const char* kUnifont = "/usr/share/unifont/unifont.hex";

std::uint32_t word32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The PC's blank cells: 00h shows as a space and FFh is the no-break space,
// so a font may well give the three one glyph.
constexpr std::array<std::uint8_t, 3> kBlanks = {0x00, 0x20, 0xFF};

// One file's glyphs into the slots still empty, or still holding a folded
// glyph. A Unicode table lists the code points each glyph draws; where it
// lists those of two PC characters meant to look different (Uni2-VGA16
// gives the double lines the single lines' glyphs, the triangles 1Eh and
// 1Fh the arrows'), the glyph is the first one's own and only stands in for
// the others until a later file draws them on their own.
class Filler {
 public:
  explicit Filler(Font& font) : font_(font) {
    for (std::size_t c = 0; c < kGlyphCount; ++c) {
      const char32_t codePoint = kit::cp437ToUnicode(static_cast<std::uint8_t>(c));
      codePoints_[c] = codePoint;
      if (codePoint < wanted_.size()) wanted_.set(codePoint);
    }
    for (const std::uint8_t c : kBlanks) blanks_.set(codePoints_[c]);
  }

  bool setHeight(unsigned height, std::string& error) {
    if (height == 0 || height > kMaxGlyphHeight) {
      error = "glyphs of " + std::to_string(height) + " lines";
      return false;
    }
    if (font_.height != 0 && font_.height != height) {
      error = "glyphs of " + std::to_string(height) + " lines where the font has " + std::to_string(font_.height);
      return false;
    }
    font_.height = static_cast<std::uint8_t>(height);
    return true;
  }

  bool wanted(char32_t codePoint) const { return codePoint < wanted_.size() && wanted_.test(codePoint); }

  // A code point from a table, listed for the glyph since the last
  // nextGlyph().
  void putListed(char32_t codePoint, std::span<const std::uint8_t> lines) {
    if (!wanted(codePoint)) return;
    if (!owner_) owner_ = codePoint;
    const bool alike = codePoint == *owner_ || (blanks_.test(codePoint) && blanks_.test(*owner_));
    putCodePoint(codePoint, lines, !alike);
  }
  void nextGlyph() { owner_.reset(); }

  // The glyph drawn for a code point goes to every character showing it.
  void putCodePoint(char32_t codePoint, std::span<const std::uint8_t> lines, bool folded = false) {
    if (!wanted(codePoint)) return;
    for (std::size_t c = 0; c < kGlyphCount; ++c) {
      if (codePoints_[c] == codePoint) putSlot(static_cast<std::uint8_t>(c), lines, folded);
    }
  }

  // A glyph of its own replaces a folded one; nothing else replaces a glyph.
  void putSlot(std::uint8_t character, std::span<const std::uint8_t> lines, bool folded = false) {
    if (font_.present[character] && (folded || !font_.folded[character])) return;
    std::copy(lines.begin(), lines.begin() + font_.height, font_.lines.begin() + character * kMaxGlyphHeight);
    font_.present[character] = true;
    font_.folded[character] = folded;
  }

 private:
  Font& font_;
  std::array<char32_t, kGlyphCount> codePoints_{};
  std::bitset<0x10000> wanted_;
  std::bitset<0x10000> blanks_;
  // The first PC character's code point listed for the glyph being read.
  std::optional<char32_t> owner_;
};

bool readPsf1(std::span<const std::uint8_t> bytes, Filler& filler, std::string& error) {
  const std::uint8_t mode = bytes[2];
  const unsigned height = bytes[3];
  const std::size_t glyphs = (mode & kPsf1Mode512) != 0 ? 512 : 256;
  const std::size_t tableAt = kPsf1HeaderSize + glyphs * height;
  if (bytes.size() < tableAt) {
    error = "the file ends inside its glyphs";
    return false;
  }
  if (!filler.setHeight(height, error)) return false;
  const auto glyph = [&](std::size_t index) { return bytes.subspan(kPsf1HeaderSize + index * height, height); };
  if ((mode & kPsf1HasTable) == 0) {
    for (std::size_t c = 0; c < kGlyphCount; ++c) filler.putSlot(static_cast<std::uint8_t>(c), glyph(c));
    return true;
  }
  std::size_t index = 0;
  bool inSequence = false;
  for (std::size_t at = tableAt; at + 1 < bytes.size() && index < glyphs; at += 2) {
    const auto entry = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    if (entry == kPsf1Separator) {
      ++index;
      inSequence = false;
      filler.nextGlyph();
    } else if (entry == kPsf1Sequence) {
      inSequence = true;
    } else if (!inSequence) {
      filler.putListed(entry, glyph(index));
    }
  }
  return true;
}

bool readPsf2(std::span<const std::uint8_t> bytes, Filler& filler, std::string& error) {
  if (bytes.size() < kPsf2HeaderSize) {
    error = "the file ends inside its header";
    return false;
  }
  const std::uint32_t headerSize = word32(bytes, 8);
  const std::uint32_t flags = word32(bytes, 12);
  const std::uint32_t glyphs = word32(bytes, 16);
  const std::uint32_t glyphSize = word32(bytes, 20);
  const std::uint32_t height = word32(bytes, 24);
  const std::uint32_t width = word32(bytes, 28);
  if (width != kGlyphWidth) {
    error = "glyphs " + std::to_string(width) + " dots wide, where the PC's are 8";
    return false;
  }
  if (glyphSize != height || headerSize < kPsf2HeaderSize || glyphs > 0x10000 ||
      bytes.size() < headerSize + std::size_t{glyphs} * glyphSize) {
    error = "its header does not fit the file";
    return false;
  }
  if (!filler.setHeight(height, error)) return false;
  const auto glyph = [&](std::size_t index) { return bytes.subspan(headerSize + index * glyphSize, glyphSize); };
  if ((flags & kPsf2HasTable) == 0) {
    for (std::size_t c = 0; c < kGlyphCount && c < glyphs; ++c) filler.putSlot(static_cast<std::uint8_t>(c), glyph(c));
    return true;
  }
  std::size_t index = 0;
  bool inSequence = false;
  std::size_t at = headerSize + std::size_t{glyphs} * glyphSize;
  while (at < bytes.size() && index < glyphs) {
    if (bytes[at] == kPsf2Separator) {
      ++at;
      ++index;
      inSequence = false;
      filler.nextGlyph();
    } else if (bytes[at] == kPsf2Sequence) {
      ++at;
      inSequence = true;
    } else {
      const std::optional<char32_t> codePoint = nextCodePoint(bytes, at);
      if (codePoint && !inSequence) filler.putListed(*codePoint, glyph(index));
    }
  }
  return true;
}

int hexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool looksLikeHex(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && at < 8 && hexDigit(bytes[at]) >= 0) ++at;
  return at >= 4 && at < bytes.size() && bytes[at] == ':';
}

// Lines of "code point:glyph digits"; lines of any other form are skipped.
bool readHex(std::span<const std::uint8_t> bytes, Filler& filler, std::string& error) {
  if (!filler.setHeight(kHexHeight, error)) return false;
  std::array<std::uint8_t, kHexHeight> lines{};
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lineEnd = static_cast<std::size_t>(
        std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), std::uint8_t{'\n'}) - bytes.begin());
    const std::span<const std::uint8_t> line = bytes.subspan(at, lineEnd - at);
    at = lineEnd + 1;
    char32_t codePoint = 0;
    std::size_t i = 0;
    for (; i < line.size() && hexDigit(line[i]) >= 0 && codePoint <= kLastCodePoint; ++i) {
      codePoint = codePoint << 4 | static_cast<char32_t>(hexDigit(line[i]));
    }
    if (i == 0 || i >= line.size() || line[i] != ':' || !filler.wanted(codePoint)) continue;
    std::span<const std::uint8_t> digits = line.subspan(i + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits = digits.first(digits.size() - 1);
    if (digits.size() != kHexNarrowDigits) continue;
    bool good = true;
    for (std::size_t y = 0; y < kHexHeight; ++y) {
      const int high = hexDigit(digits[y * 2]);
      const int low = hexDigit(digits[y * 2 + 1]);
      good = good && high >= 0 && low >= 0;
      lines[y] = static_cast<std::uint8_t>(high << 4 | low);
    }
    if (good) filler.putCodePoint(codePoint, lines);
  }
  return true;
}

// A gzipped file (the console fonts are) unpacked in memory, up to the
// bound; any other passes through as it is.
bool unpacked(const std::string& packed, std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const bool gzipped = packed.size() >= 2 && static_cast<std::uint8_t>(packed[0]) == 0x1F &&
                       static_cast<std::uint8_t>(packed[1]) == 0x8B;
  if (!gzipped) {
    bytes.assign(packed.begin(), packed.end());
    return true;
  }
  z_stream stream{};
  // 16 over the window bits: a gzip header and trailer around the data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    error = "cannot be unpacked";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::array<std::uint8_t, 1 << 16> chunk{};
  int status = Z_OK;
  while (status == Z_OK && bytes.size() <= kLargestFontFile) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk.begin(),
                 chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() - stream.avail_out));
  }
  inflateEnd(&stream);
  if (bytes.size() > kLargestFontFile) {
    error = "is too large for a font";
    return false;
  }
  if (status != Z_STREAM_END) {
    error = "cannot be unpacked (a damaged gzip file)";
    return false;
  }
  return true;
}

// Read whole and bounded, never blocking on a FIFO or a device that
// FIELDBOX_FONT may name.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::string packed;
  return detail::readNamedFile(path, kLargestFontFile, packed, error) && unpacked(packed, bytes, error);
}

std::vector<std::string> splitPaths(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view part = list.substr(0, colon);
    if (!part.empty()) paths.emplace_back(part);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return paths;
}

}  // namespace

std::size_t Font::missing() const {
  return static_cast<std::size_t>(std::count(present.begin(), present.end(), false));
}

std::size_t Font::foldedCount() const {
  return static_cast<std::size_t>(std::count(folded.begin(), folded.end(), true));
}

namespace {

// The pieces of the public calls' messages carry no name: the calls put it
// in front.
bool addData(Font& font, std::span<const std::uint8_t> bytes, std::string& error) {
  Filler filler(font);
  if (bytes.size() >= kPsf1HeaderSize && bytes[0] == kPsf1Magic0 && bytes[1] == kPsf1Magic1) {
    return readPsf1(bytes, filler, error);
  }
  if (bytes.size() >= 4 && word32(bytes, 0) == kPsf2Magic) return readPsf2(bytes, filler, error);
  if (looksLikeHex(bytes)) return readHex(bytes, filler, error);
  error = "not a PSF or .hex font";
  return false;
}

}  // namespace

bool addFontData(Font& font, std::span<const std::uint8_t> bytes, std::string& error) {
  if (addData(font, bytes, error)) return true;
  error = said("the font cannot be used: " + error);
  return false;
}

bool addFontFile(Font& font, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!readFile(path, bytes, reason) || !addData(font, bytes, reason)) {
    error = said("the font " + path + ": " + reason);
    return false;
  }
  font.files.push_back(path);
  return true;
}

FontSearch defaultFontSearch() {
  FontSearch search;
  const char* value = std::getenv(kFontVariable);
  if (value != nullptr) search.override = value;
  search.paths = {kVgaFace, kUnifont};
  return search;
}

bool loadFont(const FontSearch& search, Font& font, std::string& error) {
  font = Font{};
  if (!search.override.empty()) {
    for (const std::string& path : splitPaths(search.override)) {
      std::string reason;
      if (!addFontFile(font, path, reason)) {
        error = said(std::string(kFontVariable) + " names a font that is not usable: " + std::string(unsaid(reason)));
        return false;
      }
    }
  } else {
    for (const std::string& path : search.paths) {
      std::string reason;
      addFontFile(font, path, reason);  // a file not installed is no error
      if (font.height != 0 && font.missing() == 0 && font.foldedCount() == 0) break;
    }
  }
  if (font.height != 0 && font.missing() < kGlyphCount) return true;
  error = std::string(
              "fieldbox: no font with the PC's characters was found. Install Debian's package unifont "
              "(apt-get install unifont) or console-setup-linux, or set ") +
          kFontVariable + " to a PSF or .hex font file.";
  return false;
}

const Font* systemFont(std::string& error) {
  static Font font;
  static std::string failure;
  static const bool loaded = loadFont(defaultFontSearch(), font, failure);
  if (!loaded) {
    error = failure;
    return nullptr;
  }
  return &font;
}

}  // namespace fieldbox::kit
