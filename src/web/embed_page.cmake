# Writes the page's files into a C++ source as byte arrays, for
# page_files.hpp. Run as cmake -DDIR=... -DOUT=... -P embed_page.cmake.
# index.html is the page itself (served as the folder); the others keep
# their names.
set(arrays "")
set(entries "")
set(n 0)
foreach(file index.html page.js page.css)
  get_filename_component(extension ${file} LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html")
  elseif(extension STREQUAL ".js")
    set(type "text/javascript")
  else()
    set(type "text/css")
  endif()
  set(name ${file})
  if(file STREQUAL "index.html")
    set(name "")
  endif()
  file(READ ${DIR}/${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${n}[] = {${bytes}};\n")
  string(APPEND entries "      {\"${name}\", \"${type}\", {reinterpret_cast<const char*>(kFile${n}), ${size}}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUT}.new "// Made by src/web/embed_page.cmake from src/web/page/.
#include <array>

#include \"web/page_files.hpp\"

namespace fieldbox::web {
namespace {
${arrays}}  // namespace

const PageFile* pageFile(std::string_view name) {
  static const std::array<PageFile, ${n}> kFiles = {{
${entries}  }};
  for (const PageFile& file : kFiles) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace fieldbox::web
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
