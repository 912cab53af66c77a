# The system libraries the library's front ends use, added to the objects'
# compilation and to both libraries' links. Every one of them is part of a
# base Debian system: terminfo (ncurses' tinfo, to read what the terminal
# can do and which keys it sends), threads (the sound worker) and the
# dynamic loader (ALSA and the window are opened only when a program uses
# them). ALSA's headers are needed at build time only.
find_package(Threads REQUIRED)
find_library(FIELDBOX_TINFO_LIBRARY NAMES tinfo ncursesw)
find_path(FIELDBOX_TERM_INCLUDE term.h PATH_SUFFIXES ncursesw)
find_path(FIELDBOX_ALSA_INCLUDE alsa/asoundlib.h)
# Xlib's headers, for the few calls the front ends make to the X display
# themselves (the window's guard against a stale message and its clipboard,
# the terminal's view of the lock lights); libX11 is opened at run time.
find_path(FIELDBOX_X11_INCLUDE X11/XKBlib.h)

set(FIELDBOX_SYSTEM_LIBRARIES Threads::Threads ${CMAKE_DL_LIBS})
if(FIELDBOX_TINFO_LIBRARY AND FIELDBOX_TERM_INCLUDE)
  target_include_directories(fieldbox_objects PRIVATE ${FIELDBOX_TERM_INCLUDE})
  target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_TERMINFO=1)
  list(APPEND FIELDBOX_SYSTEM_LIBRARIES ${FIELDBOX_TINFO_LIBRARY})
endif()
if(FIELDBOX_ALSA_INCLUDE)
  target_include_directories(fieldbox_objects PRIVATE ${FIELDBOX_ALSA_INCLUDE})
  target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_ALSA=1)
endif()
if(FIELDBOX_X11_INCLUDE)
  target_include_directories(fieldbox_objects PRIVATE ${FIELDBOX_X11_INCLUDE})
  target_compile_definitions(fieldbox_objects PRIVATE FIELDBOX_HAVE_X11=1)
else()
  message(STATUS "fieldbox: no headers of Xlib (libx11-dev): no lock lights from the X display, and the "
                 "window runs without its guard against a stale X message and reads only small clipboards")
endif()
foreach(t fieldbox fieldbox_shared)
  target_link_libraries(${t} PRIVATE ${FIELDBOX_SYSTEM_LIBRARIES})
endforeach()
