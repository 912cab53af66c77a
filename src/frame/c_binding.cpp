/*
 * Gives C callers an unmangled entry point that forwards to reloadLibrary().
 */
#include "fieldbox/fieldbox.h"
#include "fieldbox/frame.hpp"

extern "C" void fieldbox_reload_library(void) { fieldbox::reloadLibrary(); }
