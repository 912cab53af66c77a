// Pictures of a page as the window front end draws it, for a checkpoint a
// replay found different.
#ifndef FIELDBOX_SRC_TESTING_PICTURES_HPP
#define FIELDBOX_SRC_TESTING_PICTURES_HPP

#include <string>

#include "fieldbox/testing/page.hpp"

namespace fieldbox::testing::pictures {

// The page drawn with the adapter's font and colours, written to path as a
// PNG file. False, with the reason in error, where it cannot be drawn or
// written.
bool writePng(const Page& page, const std::string& path, std::string& error);

}  // namespace fieldbox::testing::pictures

#endif  // FIELDBOX_SRC_TESTING_PICTURES_HPP
