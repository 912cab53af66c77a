# The web front end, built into the one library where the screen renderer
# is: HTTP and WebSocket through Boost.Beast and Boost.Asio, which are
# header-only (Debian's libboost-dev at build time), so the library gains
# no run-time dependency; the page's files (src/web/page/) are built in.
# It draws with the renderer and sends the font as a PNG, so libpng is
# opened when a page first connects, as for a screenshot.
#   FIELDBOX_HAVE_WEB: whether it was built, for the programs, tests and
#   benchmarks.
set(FIELDBOX_HAVE_WEB OFF)
if(NOT FIELDBOX_HAVE_RENDER)
  message(STATUS "fieldbox: no screen renderer, so no web front end")
  return()
endif()
find_path(FIELDBOX_BEAST_INCLUDE boost/beast.hpp)
if(NOT FIELDBOX_BEAST_INCLUDE)
  message(STATUS "fieldbox: no headers of Boost.Beast (libboost-dev), so no web front end")
  return()
endif()
set(FIELDBOX_HAVE_WEB ON)
set(web_dir ${PROJECT_SOURCE_DIR}/src/web)
set(web_page ${web_dir}/page/index.html ${web_dir}/page/page.js ${web_dir}/page/page.css)
set(web_page_files ${PROJECT_BINARY_DIR}/src/web/page_files.cpp)
add_custom_command(OUTPUT ${web_page_files}
  COMMAND ${CMAKE_COMMAND} -DDIR=${web_dir}/page -DOUT=${web_page_files} -P ${web_dir}/embed_page.cmake
  DEPENDS ${web_page} ${web_dir}/embed_page.cmake
  COMMENT "Building the web page into the library")
target_sources(fieldbox_objects PRIVATE
  ${web_dir}/protocol.cpp ${web_dir}/key_codes.cpp ${web_dir}/page_input.cpp ${web_dir}/gate.cpp
  ${web_dir}/server.cpp ${web_dir}/web_host.cpp ${web_page_files})
target_include_directories(fieldbox_objects SYSTEM PRIVATE ${FIELDBOX_BEAST_INCLUDE})
# Asio without what it keeps only for older programs; Beast with the
# standard string_view.
target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_WEB=1 BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW)
