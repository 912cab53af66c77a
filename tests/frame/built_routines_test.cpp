// Every BASIC routine the library has built takes, in the C++ API and in
// the C binding alike, as many arguments as the routine table gives.
#include <gtest/gtest.h>

#include "fieldbox/fieldbox.h"
#include "fieldbox/fieldbox.hpp"
#include "support/arity.hpp"

namespace fieldbox {
namespace {

// The same name in the C binding, a global C symbol.
#define EXPECT_C_ARITY(name)                                                                     \
  EXPECT_EQ(::fieldbox::test::argumentCount(&::name), ::fieldbox::findRoutine(#name)->arguments) \
      << #name << " in the C binding"

#define EXPECT_BOTH(name) \
  EXPECT_ARITY(name);     \
  EXPECT_C_ARITY(name)

TEST(BuiltRoutines, TakeTheirTableArgumentCountsInBothBindings) {
  // Text and numbers.
  EXPECT_BOTH(CASESTR);
  EXPECT_BOTH(CASERANGE);
  EXPECT_BOTH(SETL);
  EXPECT_BOTH(SETR);
  EXPECT_BOTH(DATESTR);
  EXPECT_BOTH(TIMESTR);
  EXPECT_BOTH(SPELLNUMBER);
  EXPECT_BOTH(BSORTN);
  EXPECT_BOTH(BSORTS);
  // Machine and printer.
  EXPECT_BOTH(MACHINE);
  EXPECT_BOTH(READP);
  EXPECT_BOTH(RESETP);
  // Screen.
  EXPECT_BOTH(BOX);
  EXPECT_BOTH(GRID);
  EXPECT_BOTH(GRIDSPAN);
  // Pictures and the field editor's settings.
  EXPECT_BOTH(MAKEPICTURE);
  EXPECT_BOTH(PICTURELEN);
  EXPECT_BOTH(MERGEPICTURE);
  EXPECT_BOTH(STRIPPICTURE);
  EXPECT_BOTH(MESHPICTURE);
  EXPECT_BOTH(CNFGSD);
  EXPECT_BOTH(GETSTRD);
  // Keyboard.
  EXPECT_BOTH(KEYSTATS);
  EXPECT_BOTH(GETKSTATS);
  EXPECT_BOTH(KEYSDATA);
  EXPECT_BOTH(CNFKEYS);
  EXPECT_BOTH(KEYORDER);
  EXPECT_BOTH(JRCLICK);
  // Disk listings.
  EXPECT_BOTH(ALLDIRS);
  EXPECT_BOTH(ALLFILES);
  EXPECT_BOTH(ALLDRIVES);
  // Speaker.
  EXPECT_BOTH(SNDON);
  EXPECT_BOTH(SNDOFF);
  EXPECT_BOTH(GLISSANDO);
  EXPECT_BOTH(GUN);
  // Mouse.
  EXPECT_BOTH(TVKMOUSE);
  EXPECT_BOTH(MCURSORM);
  EXPECT_BOTH(MLOCATIONM);
  EXPECT_BOTH(MCLEARM);
  EXPECT_BOTH(MBUTTONM);
  EXPECT_BOTH(MPRESSRELM);
  EXPECT_BOTH(MBOUNDM);
}

}  // namespace
}  // namespace fieldbox
