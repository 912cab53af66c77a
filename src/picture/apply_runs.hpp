// The two ways the picture routines apply a template's body to a string:
// item by item, a run of equal positions at a time, on any string; or, for
// a string of up to 64 characters where the processor has the 64-byte
// byte compress and expand instructions, all its positions at once. The
// routines take the second where they can; tests run both.
#ifndef FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP
#define FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP

#include <cstddef>

#include "fieldbox/types.hpp"

namespace fieldbox::detail::picture {

enum class ApplyWay : unsigned char { items, lanes };

// The longest string the lanes take.
inline constexpr std::size_t kLanes = 64;

// Whether this processor has what the lanes need.
bool lanesAvailable();

// Each takes a string of at least one character and a template's body
// (the bytes after the option byte), with the general class table in
// force; lanes only for strings of at most kLanes characters.
void mergeBody(String dataText, ConstString body, ApplyWay way);
// Gives the number of characters kept.
std::size_t stripBody(String dataText, ConstString body, ApplyWay way);
void meshBody(String dataText, ConstString body, ApplyWay way);

// The two ways themselves, for n of at least 1; the lanes for n of at most
// kLanes (apply_lanes.cpp).
void mergeItems(char* text, std::size_t n, ConstString body);
std::size_t stripItems(char* text, std::size_t n, ConstString body);
void meshItems(char* text, std::size_t n, ConstString body);
void mergeLanes(char* text, std::size_t n, ConstString body);
std::size_t stripLanes(char* text, std::size_t n, ConstString body);
void meshLanes(char* text, std::size_t n, ConstString body);

}  // namespace fieldbox::detail::picture

#endif  // FIELDBOX_SRC_PICTURE_APPLY_RUNS_HPP
