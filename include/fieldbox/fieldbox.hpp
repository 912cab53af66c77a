/// \file
/// fieldbox: the routines a ported BASIC program calls, by the names of the
/// routine table, over the caller's own variables; with C++ programs' one
/// include for all of them.
#ifndef FIELDBOX_FIELDBOX_HPP
#define FIELDBOX_FIELDBOX_HPP

#include "fieldbox/basic.hpp"
#include "fieldbox/disk.hpp"
#include "fieldbox/editor.hpp"
#include "fieldbox/frame.hpp"
#include "fieldbox/frontend.hpp"
#include "fieldbox/keyboard.hpp"
#include "fieldbox/machine.hpp"
#include "fieldbox/mouse.hpp"
#include "fieldbox/picture.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "fieldbox/sound.hpp"
#include "fieldbox/text.hpp"
#include "fieldbox/types.hpp"

#endif  // FIELDBOX_FIELDBOX_HPP
