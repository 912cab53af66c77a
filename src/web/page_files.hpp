// The page's files, built into the library from src/web/page/ so that
// the program serves them with nothing to install and the page fetches
// nothing from anywhere else.
#ifndef FIELDBOX_SRC_WEB_PAGE_FILES_HPP
#define FIELDBOX_SRC_WEB_PAGE_FILES_HPP

#include <string_view>

namespace fieldbox::web {

struct PageFile {
  std::string_view name;  // after /TOKEN/: "" for the page itself
  std::string_view type;  // its Content-Type
  std::string_view body;
};

// The file of that name, or null.
const PageFile* pageFile(std::string_view name);

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_PAGE_FILES_HPP
