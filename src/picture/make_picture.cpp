// MAKEPICTURE: the option part of a picture string, then its body coded
// run by run.
//
// The body is coded so that every position comes back when the template is
// read, whatever the picture holds:
// - a run longer than 255 is split into run items of at most 255, and a
//   remainder of one or two stays plain;
// - 0x1B would read as the start of a run item, so every run of it, even a
//   lone one, is a run item with its true count (1 and 2 included);
// - 0x00 is a plain item like any other byte: the template is copied by its
//   length, never up to a terminator.
// A template is built in a work area of its own, then copied into STR with
// its 0 byte when it fits there (a longer one leaves STR as it was) and
// into the picture string.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"
#include "picture/count_word.hpp"

namespace fieldbox {

namespace {

constexpr char kSkipped = '@';
constexpr char kBodyStart = ' ';
constexpr char kSingleLetter = '#';
constexpr std::size_t kShortestRunItem = 3;
constexpr std::size_t kLongestRunItem = 255;
// A template's length is reported in one 16-bit integer.
constexpr std::size_t kLongestTemplate = 0xFFFF;

char longWork[kLongestTemplate + 1];

// Counts the bytes of a template and writes those that fall inside out, so
// one pass sizes the template and a second one writes it.
class TemplateSink {
 public:
  explicit TemplateSink(std::span<char> out) : out_(out) {}
  void put(std::uint8_t byte) {
    if (size_ < out_.size()) out_[size_] = static_cast<char>(byte);
    ++size_;
  }
  std::size_t size() const { return size_; }

 private:
  std::span<char> out_;
  std::size_t size_ = 0;
};

void putRunItem(TemplateSink& sink, std::uint8_t character, std::size_t count) {
  sink.put(kRunMark);
  sink.put(static_cast<std::uint8_t>(count));
  sink.put(character);
}

void codeRun(TemplateSink& sink, std::uint8_t character, std::size_t length) {
  const std::size_t shortest = character == kRunMark ? 1 : kShortestRunItem;
  while (length >= shortest) {
    const std::size_t count = std::min(length, kLongestRunItem);
    putRunItem(sink, character, count);
    length -= count;
  }
  for (; length > 0; --length) sink.put(character);
}

void codeBody(TemplateSink& sink, std::span<const char> body) {
  for (auto run = body.begin(); run != body.end();) {
    const auto end = std::find_if(run, body.end(), [&](char c) { return c != *run; });
    codeRun(sink, static_cast<std::uint8_t>(*run), static_cast<std::size_t>(std::distance(run, end)));
    run = end;
  }
}

struct OptionPart {
  Integer error;
  std::uint8_t options;
  std::size_t bodyStart;
  std::size_t bodyEnd;
};

// The option letters are read from CFUNCTIONS at every call, since a
// program may change them; never more entries than the table holds.
const std::uint8_t* optionBit(char c) {
  const std::size_t letters = std::min<std::size_t>(EFLEN, std::size(CFUNCTIONS));
  for (std::size_t i = 0; i < letters; ++i) {
    if (CFUNCTIONS[i] == c) return &CFCODES[i];
  }
  return nullptr;
}

OptionPart readOptionPart(std::span<const char> picture) {
  if (picture.empty()) return {kPictureEmpty, 0, 0, 0};
  std::size_t i = picture[0] == kSkipped ? 1 : 0;
  if (i == picture.size()) return {kPictureUnfinished, 0, 0, 0};
  std::uint8_t options = 0;
  for (;;) {
    const char c = picture[i];
    if (const std::uint8_t* bit = optionBit(c)) {
      options = static_cast<std::uint8_t>(options | *bit);
      if (i + 1 == picture.size()) return {kPictureUnfinished, 0, 0, 0};
      if (c == kSingleLetter) return {kPictureCompiled, options, i + 1, i + 2};
      ++i;
    } else if (c == kBodyStart) {
      return {kPictureCompiled, options, i + 1, picture.size()};
    } else {
      return {kPictureBadOption, 0, 0, 0};
    }
  }
}

void writeTemplate(std::span<char> out, std::uint8_t options, std::span<const char> body) {
  TemplateSink sink(out);
  sink.put(options);
  codeBody(sink, body);
}

}  // namespace

void MAKEPICTURE(String picture, Integer& compiledLength, Integer& pictureError) {
  const OptionPart part = readOptionPart(picture);
  const std::span<const char> body =
      std::span<const char>(picture).subspan(part.bodyStart, part.bodyEnd - part.bodyStart);
  TemplateSink sizer({});
  if (part.error == kPictureCompiled) {
    sizer.put(part.options);
    codeBody(sizer, body);
  }
  const std::size_t length = sizer.size();
  Integer error = part.error;
  if (error == kPictureCompiled && (length > picture.size() || length > kLongestTemplate)) error = kPictureTooLong;
  if (error != kPictureCompiled) {
    compiledLength = 0;
    pictureError = error;
    return;
  }
  // Built apart from both the picture and STR, and copied only once the
  // body is read: a run item of 0x1B can make the template outgrow the part
  // of the picture read so far, and a C caller may hand over STR itself as
  // the picture.
  writeTemplate(longWork, part.options, body);
  if (length < std::size(STR)) {
    std::memcpy(STR, longWork, length);
    STR[length] = 0;
  }
  std::memcpy(picture.data(), longWork, length);
  compiledLength = countWord(length);
  pictureError = kPictureCompiled;
}

}  // namespace fieldbox
