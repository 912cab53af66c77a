# The screen renderer (the font, the pixels, PNG files and screenshots) and
# the window front end over SDL 2 (with its sound), built into the one
# library. Their headers are needed at build time only: libpng's and
# zlib's for the renderer, SDL 2's for the window. At run time SDL and
# libpng are opened by their sonames when first needed, through the one
# loader (src/kit/run_time_library.cpp), so the library loads and runs on a
# machine without them; zlib, which every Debian system has, is linked. Without a part's headers that part is not
# built, and the configure step says so.
#   FIELDBOX_HAVE_RENDER, FIELDBOX_HAVE_WINDOW: what was built, for the
#   programs, tests and benchmarks.
find_path(FIELDBOX_PNG_INCLUDE png.h)
find_path(FIELDBOX_ZLIB_INCLUDE zlib.h)
find_library(FIELDBOX_ZLIB_LIBRARY z)
find_path(FIELDBOX_SDL_INCLUDE SDL2/SDL.h)

set(FIELDBOX_HAVE_RENDER OFF)
set(FIELDBOX_HAVE_WINDOW OFF)
set(window_dir ${PROJECT_SOURCE_DIR}/src/window)

if(NOT FIELDBOX_PNG_INCLUDE OR NOT FIELDBOX_ZLIB_INCLUDE OR NOT FIELDBOX_ZLIB_LIBRARY)
  message(STATUS "fieldbox: no headers of libpng or zlib (libpng-dev), so no screen renderer, "
                 "no screenshots and no window front end")
  return()
endif()
set(FIELDBOX_HAVE_RENDER ON)
target_sources(fieldbox_objects PRIVATE ${FIELDBOX_RENDER_SOURCES} ${window_dir}/screenshot.cpp)
target_include_directories(fieldbox_objects PRIVATE ${FIELDBOX_PNG_INCLUDE} ${FIELDBOX_ZLIB_INCLUDE})
target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_PNG=1)
foreach(t fieldbox fieldbox_shared)
  target_link_libraries(${t} PRIVATE ${FIELDBOX_ZLIB_LIBRARY})
endforeach()

if(NOT FIELDBOX_SDL_INCLUDE)
  message(STATUS "fieldbox: no headers of SDL 2 (libsdl2-dev), so no window front end")
  return()
endif()
set(FIELDBOX_HAVE_WINDOW ON)
target_sources(fieldbox_objects PRIVATE
  ${window_dir}/window_host.cpp ${window_dir}/window_view.cpp ${window_dir}/window_input.cpp ${window_dir}/key_map.cpp ${window_dir}/sdl_audio_sink.cpp
  ${window_dir}/sdl_library.cpp ${window_dir}/x11_errors.cpp ${window_dir}/x11_clipboard.cpp)
target_include_directories(fieldbox_objects PRIVATE ${FIELDBOX_SDL_INCLUDE})
target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_SDL=1)
