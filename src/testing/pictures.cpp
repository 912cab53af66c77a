// The seam to the screen renderer of the window front end: a pure function
// from screen memory and the font to pixels. Until this build has it, there
// are no pictures, and a replay says nothing of them.
#include "testing/pictures.hpp"

namespace fieldbox::testing::pictures {

bool writePng(const Page& page, const std::string& path, std::string& error) {
  (void)page;
  (void)path;
  error = "this build has no screen renderer";
  return false;
}

}  // namespace fieldbox::testing::pictures
