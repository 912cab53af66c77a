// The ways the picture routines apply a template's body to a string: item
// by item, a run of equal positions at a time, on any string; or all its
// positions at once, for a string of up to 64 characters where the
// processor has the 64-byte byte compress and expand instructions (the
// lanes), or of 4 to 32 characters where it has 32-byte byte shuffles
// (the shuffles). The routines take the fastest one the string and the
// processor allow; tests run each.
#ifndef FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP
#define FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP

#include <cstddef>

#include "fieldbox/types.hpp"

namespace fieldbox::detail::picture {

enum class ApplyWay : unsigned char { items, lanes, shuffles };

// The longest string the lanes take, and the shortest and the longest the
// shuffles take.
inline constexpr std::size_t kLanes = 64;
inline constexpr std::size_t kShortestShuffled = 4;
inline constexpr std::size_t kShuffles = 32;

// Whether this processor has what the lanes or the shuffles need (and the
// vector width is not capped below them).
bool lanesAvailable();
bool shufflesAvailable();

// Whether a way can apply a body to a string of size characters here.
inline bool wayTakes(ApplyWay way, std::size_t size) {
  switch (way) {
    case ApplyWay::lanes: return size <= kLanes && lanesAvailable();
    case ApplyWay::shuffles: return size >= kShortestShuffled && size <= kShuffles && shufflesAvailable();
    case ApplyWay::items: break;
  }
  return true;
}

// Each takes a string of at least one character and a template's body
// (the bytes after the option byte), with the general class table in
// force, and a way that wayTakes allows for it.
void mergeBody(String dataText, ConstString body, ApplyWay way);
// Gives the number of characters kept.
std::size_t stripBody(String dataText, ConstString body, ApplyWay way);
void meshBody(String dataText, ConstString body, ApplyWay way);

// The ways themselves, for n of at least 1 and as wayTakes allows
// (apply_lanes.cpp, apply_shuffles.cpp).
void mergeItems(char* text, std::size_t n, ConstString body);
std::size_t stripItems(char* text, std::size_t n, ConstString body);
void meshItems(char* text, std::size_t n, ConstString body);
void mergeLanes(char* text, std::size_t n, ConstString body);
std::size_t stripLanes(char* text, std::size_t n, ConstString body);
void meshLanes(char* text, std::size_t n, ConstString body);
void mergeShuffles(char* text, std::size_t n, ConstString body);
std::size_t stripShuffles(char* text, std::size_t n, ConstString body);
void meshShuffles(char* text, std::size_t n, ConstString body);

}  // namespace fieldbox::detail::picture

#endif  // FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP
