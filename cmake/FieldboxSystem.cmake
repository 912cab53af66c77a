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
foreach(t fieldbox fieldbox_shared)
  target_link_libraries(${t} PRIVATE ${FIELDBOX_SYSTEM_LIBRARIES})
endforeach()
