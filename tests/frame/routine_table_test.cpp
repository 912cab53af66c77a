/*
 * Checks the routine table's counts, unique names, order and lookup, then the values the public
 * variables have after a load. The table is only read, while the variables are global and are
 * written before reloadLibrary resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "fieldbox/fieldbox.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

TEST(RoutineTable, Holds42BasicRoutinesAnd19InternalServices) {
  const auto basic = std::count_if(kRoutineTable.begin(), kRoutineTable.end(),
                                   [](const Routine& r) { return r.kind == RoutineKind::basic; });
  EXPECT_EQ(basic, 42);
  EXPECT_EQ(kRoutineTable.size() - static_cast<std::size_t>(basic), 19u);
  std::set<std::string_view> names;
  for (const auto& r : kRoutineTable) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    // A negative argument count goes with an internal service, and zero or more with a BASIC
    // routine.
    EXPECT_EQ(r.kind == RoutineKind::internal, r.arguments < 0) << r.name;
  }
  EXPECT_TRUE(std::is_sorted(kRoutineTable.begin(), kRoutineTable.end(),
                             [](const Routine& a, const Routine& b) { return a.name < b.name; }));
}

TEST(RoutineTable, FindsByName) {
  ASSERT_TRUE(findRoutine("GETSTRD").has_value());
  EXPECT_EQ(findRoutine("GETSTRD")->arguments, 6);
  EXPECT_EQ(findRoutine("GETSTRD")->owner, Subsystem::editor);
  EXPECT_FALSE(findRoutine("getstrd").has_value());
}

TEST(PublicData, HaveTheirValuesAtLoad) {
  // These are spoiled first, so that the checks below depend on the reload.
  STR[0] = 'x';
  ZSEG = 0xB800;
  ZWAIT = 1;
  ACTIVET = 1;
  CFUNCTIONS[0] = 'Q';
  reloadLibrary();
  EXPECT_EQ(std::string(CFUNCTIONS, 3), "KN#");
  EXPECT_EQ(EFLEN, 3);
  EXPECT_EQ(CFCODES[0], 0x01);
  EXPECT_EQ(CFCODES[1], 0x02);
  EXPECT_EQ(CFCODES[2], 0x04);
  EXPECT_EQ(std::string(STR, 80), std::string(kBanner));
  // The zero byte is passed as a string of length one, because a plain "\0" literal would be an
  // empty set that never matches.
  EXPECT_EQ(std::string(kBanner).find_first_of(std::string(1, '\0')), std::string::npos);
  EXPECT_EQ(ACTIVET, 0);
  EXPECT_EQ(ZWAIT, 0);
  EXPECT_EQ(ZSEG, 0);
}

}  // namespace
}  // namespace fieldbox
