// ALLFILES and ALLDRIVES over real folders mounted as drives.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "disk/scripted_files.hpp"
#include "disk/temp_folder.hpp"
#include "fieldbox/disk.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Strings;
using test::TempFolder;

// Hidden, system and directory entries besides the normal ones.
constexpr Integer kEverything = kDosHidden | kDosSystem | kDosDirectory;

// Fixture whose C: drive is a small temporary tree: two files in the root, and a folder with a
// subfolder, two plain files and a dot file that shows up as hidden. The disk reads the host
// through `files`, so a test can make a folder fail on demand. Expected counts below are worked
// out from this tree, so adding an entry here shifts them.
class AllFilesTest : public test::MachineTest {
 protected:
  AllFilesTest() {
    tree.file("CONFIG.SYS");
    tree.file("README");
    tree.folder("sub/deeper");
    tree.file("sub/a.b");
    tree.file("sub/notes.txt");
    tree.file("sub/.private");
    pc.disk().mount('C', tree.path());
    pc.disk().useHostFiles(&files);
  }

  struct Result {
    Integer status;
    Integer count;
    bool operator==(const Result&) const = default;
  };
  // The status starts at 99, a value no test expects, so a call that leaves it unwritten cannot
  // pass for success. `count` is a copy that goes in as the room offered and comes back as the
  // result.
  Result run(std::string_view pattern, Integer attributes, Strings& names, Integer count) {
    Integer status = 99;
    ALLFILES(ConstString(pattern.data(), pattern.size()), attributes, names.array(), count, status);
    EXPECT_TRUE(names.guardsIntact());
    return {status, count};
  }

  TempFolder tree;
  test::ScriptedFiles files;
};

TEST(DiskArity, AllFilesAndAllDrivesTakeTheirArguments) {
  EXPECT_ARITY(ALLFILES);
  EXPECT_ARITY(ALLDRIVES);
}

// The '#' fill shows which characters are written. A name with an extension is blank-padded to
// eight before the dot, while README has none and leaves everything after its six letters as it
// was.
TEST_F(AllFilesTest, LaysNamesOutInTwelveCharacters) {
  Strings names(4, 14, '#');
  const auto [status, count] = run("*.*", 0, names, 4);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names.text(0), "CONFIG  .SYS##");
  EXPECT_EQ(names.text(1), "README########");
  EXPECT_EQ(names.text(2), std::string(14, '#'));
}

// The five are ".", "..", A.B, DEEPER and NOTES.TXT; the hidden file stays out because only the
// directory bit is asked for.
TEST_F(AllFilesTest, DirectoriesAndDotEntriesWithTheDirectoryBit) {
  Strings names(8, 12, '#');
  const auto [status, count] = run("C:\\SUB\\*.*", kDosDirectory, names, 8);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 5);
  const std::vector<std::string> expected = {"        .###", "        .  .", "A       .B##", "DEEPER######",
                                             "NOTES   .TXT"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(names.text(i), expected[i]) << i;
}

TEST_F(AllFilesTest, PatternsAttributesAndTheirEnd) {
  struct Case {
    std::string pattern;
    Integer attributes;
    std::vector<std::string> names;
  };
  // Finding nothing is not an error: a missing folder, an unmounted drive and an empty pattern all
  // give status 0 and count 0. The two patterns built with an explicit length keep their zero byte
  // inside the string, and what follows it must not take part in the match.
  const std::vector<Case> cases = {
      {"SUB\\*.TXT", 0, {"NOTES   .TXT"}},
      {"sub\\?.b", 0, {"A       .B  "}},
      {"SUB\\*", 0, {}},
      {"SUB\\*", kDosHidden, {"PRIVATE     "}},
      {"SUB\\*.*", kDosHidden, {"A       .B  ", "NOTES   .TXT", "PRIVATE     "}},
      {std::string("*.SYS\0junk", 10), 0, {"CONFIG  .SYS"}},
      {std::string("README\0*.SYS", 12), 0, {"README      "}},
      {"NOWHERE\\*.*", kEverything, {}},
      {"CONFIG.SYS.BAK", 0, {}},
      {"SUB\\A.B.C", 0, {}},
      {"SUB\\*.*.*", kEverything, {}},
      {"Q:\\*.*", 0, {}},
      {"", 0, {}},
  };
  for (const auto& c : cases) {
    Strings names(4, 12);
    const auto [status, count] = run(c.pattern, c.attributes, names, 4);
    EXPECT_EQ(status, 0) << c.pattern;
    ASSERT_EQ(count, static_cast<Integer>(c.names.size())) << c.pattern;
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(names.text(i), c.names[i]) << c.pattern;
    // Checks that the element after the last name is untouched. The array has four elements, so a
    // case may expect three names at most.
    EXPECT_EQ(names.text(c.names.size()), std::string(12, ' ')) << c.pattern;
  }
}

// When a name does not fit, the count includes it: two elements filled and a third name waiting
// give 3, and a first name that does not fit gives 1.
TEST_F(AllFilesTest, MinusTwoWhenTheArrayIsFullOrAnElementTooShort) {
  {
    Strings names(3, 12, '#');
    const auto [status, count] = run("SUB\\*.*", kDosDirectory, names, 2);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names.text(1), "        .  .");
    EXPECT_EQ(names.text(2), std::string(12, '#'));
  }
  {
    Strings names(3, 11, '#');
    const auto [status, count] = run("*.*", 0, names, 3);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(names.text(0), std::string(11, '#'));
  }
  {
    // Elements of unequal length: CONFIG.SYS fills the first exactly, then README's six letters
    // meet an element of five.
    Strings names(std::vector<std::string>{std::string(12, '#'), std::string(5, '#')});
    const auto [status, count] = run("*.*", 0, names, 2);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names.text(0), "CONFIG  .SYS");
  }
  {
    // A count beyond the span: the C++ API stops at the span's end.
    Strings names(1, 12);
    const auto [status, count] = run("*.*", 0, names, 5);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 2);
  }
  {
    Strings names(1, 12);
    const auto [status, count] = run("*.*", 0, names, 0);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(names.text(0), std::string(12, ' '));
  }
}

// A host folder may hold more entries than 16 bits count. Find First and
// Find Next hand out every one, to the last in DOS-name order; ALLFILES
// fills an array of 65,535 and says that it is full, with the count held
// at 65,535 (-1), as one more does not fit the caller's integer.
TEST_F(AllFilesTest, AFolderOfMoreThan65535EntriesIsListedToItsEnd) {
  TempFolder wide;
  constexpr int kFiles = 70000;
  char name[16];
  // Five digits with leading zeros make name order the same as number order, so the last name
  // found must be F69999.
  for (int i = 0; i < kFiles; ++i) {
    (void)std::snprintf(name, sizeof name, "f%05d", i);
    // The temporary stream creates an empty file and closes it at once, so the loop does not pile
    // up open handles.
    std::ofstream{wide.at(name)};
  }
  pc.disk().mount('D', wide.path());

  std::array<std::uint8_t, kDiskTransferAreaSize> area{};
  pc.dosSetDiskTransferAddress(area);
  int found = 0;
  std::string last;
  // Each successful find leaves its name in `area`, overwriting the one before, so `last` has to
  // be copied inside the loop.
  for (DosResult r = pc.dosFindFirstFile("D:*.*", 0); !r.failed; r = pc.dosFindNextFile()) {
    ++found;
    last = reinterpret_cast<const char*>(&area[kDtaNameOffset]);
  }
  EXPECT_EQ(found, kFiles);
  EXPECT_EQ(last, "F69999");

  Strings names(kFiles, 12);
  // As a 16-bit count, -1 stands for 65,535. The array itself has 70,000 elements, so it is the
  // count that stops the listing: index 65534 holds the last name and index 65535 stays blank.
  const auto [status, count] = run("D:*.*", 0, names, -1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(names.text(65534), "F65534      ");
  EXPECT_EQ(names.text(65535), std::string(12, ' '));
}

// A search the disk refuses (access denied), or one in a folder it cannot
// read to its end: the names found before are listed, and -1 says that
// the list may not be whole.
TEST_F(AllFilesTest, ASearchTheDiskFailsGivesMinusOne) {
  files.unreadable = {"sub"};
  Strings refused(4, 12);
  EXPECT_EQ(run("SUB\\*.*", kEverything, refused, 4), (Result{-1, 0}));
  EXPECT_EQ(refused.text(0), std::string(12, ' '));
  files.unreadable.clear();

  // The earlier refusal is cleared first, or this search would fail before it listed anything.
  files.cutShort = {files.inodeOf(tree.at("sub").string())};
  Strings half(8, 12);
  // ".", ".." and two of the four entries
  EXPECT_EQ(run("SUB\\*.*", kEverything, half, 8), (Result{-1, 4}));
  EXPECT_EQ(half.text(1), "        .  .");
  EXPECT_EQ(half.text(4), std::string(12, ' '));
}

TEST_F(AllFilesTest, VolumeLabelIsListedInTheLayout) {
  pc.disk().setVolumeLabel('C', "WORKDISK1");
  Strings names(2, 12);
  // Asking for the label gives the label alone, without the root's two files. Its nine characters
  // split after the eighth, as a file name would.
  const auto [status, count] = run("*.*", kDosVolumeLabel, names, 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names.text(0), "WORKDISK.1  ");
}

TEST_F(AllFilesTest, PutsTheCallersTransferAreaBack) {
  std::array<std::uint8_t, kDiskTransferAreaSize> callerArea{};
  callerArea.fill(0x5A);
  // Four elements let the search run to its end; one stops it early on a full array. The transfer
  // address must come back either way, and the 0x5A fill shows any write to the caller's area.
  for (const Integer elements : {Integer{4}, Integer{1}}) {
    pc.dosSetDiskTransferAddress(callerArea);
    Strings names(4, 12);
    run("*.*", 0, names, elements);
    EXPECT_EQ(pc.dosGetDiskTransferAddress().data(), callerArea.data());
    for (const auto byte : callerArea) EXPECT_EQ(byte, 0x5A);
  }
}

TEST_F(AllFilesTest, OldDosGivesMinusOneAndChangesNothing) {
  pc.setDosVersion({1, 0});
  Strings names(2, 12);
  const auto [status, count] = run("*.*", 0, names, 2);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names.text(0), std::string(12, ' '));
}

class AllDrivesTest : public test::MachineTest {
 protected:
  // Starts from -7, which no drive count can equal, so a call that writes nothing is noticed.
  Integer drives() {
    Integer count = -7;
    ALLDRIVES(count);
    return count;
  }
  TempFolder folder;
};

// The result is the position in the alphabet of the last drive in the unbroken run. From D: with
// E: also mounted it is 5, the same as from A:.
TEST_F(AllDrivesTest, CountsTheRunOfDrivesFromTheCurrentOne) {
  EXPECT_EQ(drives(), 3);  // C: alone, on the working folder
  for (const char letter : {'A', 'B', 'D', 'E'}) pc.disk().mount(letter, folder.path());
  pc.dosSelectDisk(0);
  EXPECT_EQ(drives(), 5);
  EXPECT_EQ(pc.dosGetCurrentDisk(), 0);
  pc.dosSelectDisk(3);
  EXPECT_EQ(drives(), 5);
  EXPECT_EQ(pc.dosGetCurrentDisk(), 3);
  // A gap ends the run; drives below the current one are not probed.
  pc.disk().unmount('D');
  pc.dosSelectDisk(2);
  // E: is still mounted, but with D: gone the run from C: ends at once, giving 3.
  EXPECT_EQ(drives(), 3);
  pc.disk().mount('Z', folder.path());
  pc.dosSelectDisk(25);
  // Z: alone gives 26, although the letters just below it are not mounted.
  EXPECT_EQ(drives(), 26);
  EXPECT_EQ(pc.dosGetCurrentDisk(), 25);
}

}  // namespace
}  // namespace fieldbox
