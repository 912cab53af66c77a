// ALLDIRS over real folders mounted as drives: the breadth-first list, the
// statuses and counts, the option, and that the current drive, the drive's
// current directory and the transfer area come back as they were.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "disk/scripted_files.hpp"
#include "disk/temp_folder.hpp"
#include "fieldbox/disk.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "support/arity.hpp"
#include "support/forwarding_platform.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Strings;
using test::TempFolder;

constexpr std::uint8_t kC = 2;
constexpr std::uint8_t kD = 3;

class AllDirsTest : public test::MachineTest {
 protected:
  AllDirsTest() {
    tree.folder("util/bin");
    tree.folder("util/doc");
    tree.folder("games/chess");
    tree.file("readme.txt");
    tree.file("util/tool.exe");
    pc.disk().mount('C', tree.path());
    pc.disk().useHostFiles(&files);
  }

  struct Result {
    Integer status;
    Integer count;
  };
  Result run(Strings& directories, Integer count, std::string_view drive = "C", Integer option = 0) {
    Integer status = option;
    ALLDIRS(directories.array(), count, ConstString(drive.data(), drive.size()), status);
    EXPECT_TRUE(directories.guardsIntact());
    return {status, count};
  }

  std::string currentDirectory() {
    std::array<char, kDosPathBufferSize> buffer{};
    pc.dosGetCurrentDirectory(0, buffer);
    return buffer.data();
  }

  TempFolder tree;
  test::ScriptedFiles files;
};

TEST(AllDirsArity, TakesFourArguments) { EXPECT_ARITY(ALLDIRS); }

TEST_F(AllDirsTest, ListsTheRootThenEachLevelInTurn) {
  Strings dirs(10, 20);
  const auto [status, count] = run(dirs, 10);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(dirs.text(0), std::string("C:\\") + std::string(17, '\0'));
  const std::vector<std::string> expected = {"\\GAMES", "\\UTIL", "\\GAMES\\CHESS", "\\UTIL\\BIN", "\\UTIL\\DOC"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dirs.text(i + 1), expected[i] + '\0' + std::string(20 - expected[i].size() - 1, ' ')) << i;
  }
  EXPECT_EQ(dirs.text(6), std::string(20, ' '));
}

TEST_F(AllDirsTest, KeepsTheDriveLetterAsGiven) {
  Strings dirs(10, 20);
  EXPECT_EQ(run(dirs, 10, "c").status, 0);
  EXPECT_EQ(dirs.untilZero(0), "c:\\");
}

TEST_F(AllDirsTest, RootWithoutSubdirectoriesGivesOnlyTheRoot) {
  TempFolder flat;
  flat.file("only.txt");
  pc.disk().mount('D', flat.path());
  Strings dirs(3, 10);
  const auto [status, count] = run(dirs, 3, "D");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dirs.text(0), std::string("D:\\") + std::string(7, '\0'));
  EXPECT_EQ(dirs.text(1), std::string(10, ' '));
}

TEST_F(AllDirsTest, StatusesAndCountsWhenRoomRunsOut) {
  struct Case {
    const char* what;
    std::size_t elements;
    std::size_t length;
    Integer dirCount;
    Integer status;
    Integer count;
    std::size_t filled;  // elements after the first that hold a path
  };
  const std::vector<Case> cases = {
      {"one element", 1, 20, 1, -2, 2, 0},
      {"count smaller than the tree", 6, 20, 3, -2, 4, 2},
      {"count zero", 2, 20, 0, -2, 2, 0},
      // "\GAMES\CHESS" is 12 characters: an element of 12 leaves no room
      // for its zero byte.
      {"path as long as its element", 6, 12, 6, -2, 4, 2},
      {"span shorter than the count", 3, 20, 10, -2, 4, 2},
      {"exactly enough", 6, 13, 6, 0, 6, 5},
  };
  for (const auto& c : cases) {
    Strings dirs(c.elements, c.length);
    const auto [status, count] = run(dirs, c.dirCount);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(dirs.text(0), std::string("C:\\") + std::string(c.length - 3, '\0')) << c.what;
    for (std::size_t i = 1; i < c.elements; ++i) {
      const bool filled = i <= c.filled;
      EXPECT_EQ(dirs.text(i).front() == '\\', filled) << c.what << " element " << i + 1;
      if (!filled) {
        EXPECT_EQ(dirs.text(i), std::string(c.length, ' ')) << c.what << " element " << i + 1;
      }
    }
  }
}

TEST_F(AllDirsTest, NoSuchDriveGivesMinusOne) {
  for (const std::string drive : {"Q", "1", ""}) {
    Strings dirs(3, 10);
    const auto [status, count] = run(dirs, 3, drive);
    EXPECT_EQ(status, -1) << drive;
    EXPECT_EQ(count, 1) << drive;
    const char letter = drive.empty() ? '\0' : drive[0];
    const std::string root = std::string(1, letter) + ":\\";
    EXPECT_EQ(dirs.text(0), root + std::string(7, '\0')) << drive;
    EXPECT_EQ(dirs.text(1), std::string(10, ' '));
  }
  EXPECT_EQ(pc.dosGetCurrentDisk(), kC);
}

TEST_F(AllDirsTest, FirstElementTooShortForTheCurrentDirectory) {
  ASSERT_FALSE(pc.dosSetCurrentDirectory("\\GAMES\\CHESS").failed);
  // "C:\" and "GAMES\CHESS" need 14 characters and a zero byte.
  for (const std::size_t length : {std::size_t{14}, std::size_t{3}, std::size_t{2}, std::size_t{0}}) {
    Strings dirs(4, length);
    const auto [status, count] = run(dirs, 4);
    EXPECT_EQ(status, -2) << length;
    EXPECT_EQ(count, 1) << length;
    std::string expected = std::string("C:\\").substr(0, length);
    expected.resize(length, '\0');
    EXPECT_EQ(dirs.text(0), expected) << length;
    EXPECT_EQ(currentDirectory(), "GAMES\\CHESS") << length;
  }
  Strings dirs(6, 15);
  EXPECT_EQ(run(dirs, 6).status, 0);
}

TEST_F(AllDirsTest, OptionAddsHiddenAndSystemDirectoriesForOneCall) {
  tree.folder(".secret/inner");
  tree.folder("system");
  pc.disk().setAttributes('C', "\\SYSTEM", kDosSystem);
  const auto listed = [&](Integer option) {
    Strings dirs(12, 20);
    const auto [status, count] = run(dirs, 12, "C", option);
    EXPECT_EQ(status, 0);
    std::vector<std::string> names;
    for (Integer i = 1; i < count; ++i) names.push_back(dirs.untilZero(static_cast<std::size_t>(i)));
    return names;
  };
  const std::vector<std::string> plain = {"\\GAMES", "\\UTIL", "\\GAMES\\CHESS", "\\UTIL\\BIN", "\\UTIL\\DOC"};
  EXPECT_EQ(listed(0x065F), (std::vector<std::string>{"\\GAMES", "\\SECRET", "\\SYSTEM", "\\UTIL", "\\GAMES\\CHESS",
                                                      "\\SECRET\\INNER", "\\UTIL\\BIN", "\\UTIL\\DOC"}));
  EXPECT_EQ(listed(0), plain);
  EXPECT_EQ(listed(0x025F).size(), 7u);
  EXPECT_EQ(listed(0x045F).size(), 6u);
  // A high byte above 7, or another low byte, leaves the search at
  // directories only.
  EXPECT_EQ(listed(0x0E5F), plain);
  EXPECT_EQ(listed(0x0660), plain);
}

TEST_F(AllDirsTest, PutsBackTheCurrentDriveDirectoryAndTransferArea) {
  TempFolder other;
  other.folder("docs/old");
  pc.disk().mount('D', other.path());
  ASSERT_FALSE(pc.dosSetCurrentDirectory("C:\\UTIL\\BIN").failed);
  ASSERT_FALSE(pc.dosSetCurrentDirectory("D:\\DOCS").failed);
  pc.dosSelectDisk(kD);
  std::array<std::uint8_t, kDiskTransferAreaSize> callerArea{};
  callerArea.fill(0x5A);
  pc.dosSetDiskTransferAddress(callerArea);

  for (const auto& [drive, size] : {std::pair{"C", std::size_t{20}}, std::pair{"D", std::size_t{20}},
                                    std::pair{"C", std::size_t{1}}, std::pair{"Q", std::size_t{20}}}) {
    Strings dirs(3, size);
    run(dirs, 3, drive);
    EXPECT_EQ(pc.dosGetCurrentDisk(), kD) << drive;
    EXPECT_EQ(currentDirectory(), "DOCS") << drive;
    std::array<char, kDosPathBufferSize> buffer{};
    pc.dosGetCurrentDirectory(kC + 1, buffer);
    EXPECT_EQ(std::string(buffer.data()), "UTIL\\BIN") << drive;
    EXPECT_EQ(pc.dosGetDiskTransferAddress().data(), callerArea.data()) << drive;
    for (const auto byte : callerArea) EXPECT_EQ(byte, 0x5A);
  }
}

TEST_F(AllDirsTest, OldDosChangesNothing) {
  pc.setDosVersion({1, 10});
  std::array<std::uint8_t, kDiskTransferAreaSize> callerArea{};
  pc.dosSetDiskTransferAddress(callerArea);
  Strings dirs(3, 10);
  const auto [status, count] = run(dirs, 3);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dirs.text(0), std::string(10, ' '));
  EXPECT_EQ(pc.dosGetDiskTransferAddress().data(), callerArea.data());
}

// A directory's path in the array is a backslash and the path DOS can
// enter, 63 characters at most: 64 in all, which an element of 65 holds
// with its zero byte. A deeper host folder has no room in the path buffer:
// the walk stops there with -2 and the count of that directory, as for a
// path too long for its element.
TEST_F(AllDirsTest, APathBeyondTheDosLimitStopsTheWalkWithMinusTwo) {
  // Six levels of eight letters make 54 characters with their backslashes;
  // a seventh of 9 characters makes 64, one of 10 makes 65.
  TempFolder deep;
  std::string host;
  for (int level = 0; level < 6; ++level) host += std::string(8, static_cast<char>('a' + level)) + "/";
  deep.folder(host + "ggggggg.g");
  deep.folder(host + "gggggggg.g");
  // Forty levels of three letters: the sixteenth makes 64.
  TempFolder forty;
  std::string levels;
  for (int level = 0; level < 40; ++level) levels += "lvl/";
  forty.folder(levels);

  std::string sixteen;
  for (int level = 0; level < 16; ++level) sixteen += "\\LVL";
  struct Case {
    const TempFolder& tree;
    Integer count;
    std::string longest;  // the last path listed
  };
  for (const Case& c : {Case{deep, 9, "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGG.G"},
                        Case{forty, 18, sixteen}}) {
    pc.disk().mount('D', c.tree.path());
    Strings dirs(45, 65);
    const auto [status, count] = run(dirs, 45, "D");
    EXPECT_EQ(status, -2) << c.count;
    EXPECT_EQ(count, c.count);
    const auto last = static_cast<std::size_t>(c.count) - 2;
    EXPECT_EQ(dirs.untilZero(last), c.longest);
    EXPECT_EQ(c.longest.size(), kDosPathBufferSize);
    EXPECT_EQ(dirs.text(last + 1), std::string(65, ' ')) << c.count;
  }
  EXPECT_EQ(currentDirectory(), "");
}

// Element 1 may share its text with a later element (overlapping spans in
// C++, one text behind two descriptors in C). The walk overwrites it, but
// the directory to go back to is the routine's own copy.
TEST_F(AllDirsTest, ElementOneSharingItsTextStillPutsTheDirectoryBack) {
  ASSERT_FALSE(pc.dosSetCurrentDirectory("\\UTIL\\BIN").failed);
  Strings dirs(10, 20);
  std::vector<String> shared(dirs.array().begin(), dirs.array().end());
  shared[2] = shared[0];
  Integer count = 10;
  Integer status = 0;
  ALLDIRS(shared, count, ConstString("C", 1), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(dirs.untilZero(1), "\\GAMES");
  EXPECT_EQ(currentDirectory(), "UTIL\\BIN");
}

// The drive's current directory removed on the host, before the walk or
// while it runs: the tree is listed as it is, the current directory goes
// to the root rather than stay where the walk left it, and the status says
// it could not be put back.
TEST_F(AllDirsTest, ACurrentDirectoryRemovedBeforeTheWalkFallsBackToTheRoot) {
  tree.folder("gone");
  tree.folder("keep/deep");
  ASSERT_FALSE(pc.dosSetCurrentDirectory("\\GONE").failed);
  std::filesystem::remove(tree.at("gone"));
  Strings dirs(12, 20);
  const auto [status, count] = run(dirs, 12);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(dirs.untilZero(2), "\\KEEP");
  EXPECT_EQ(dirs.untilZero(7), "\\UTIL\\DOC");
  EXPECT_EQ(currentDirectory(), "");
}

// Forwards every service, and removes a host folder when the walk first
// changes to the directory named.
class RemovingOnTheWay final : public test::ForwardingPlatform {
 public:
  RemovingOnTheWay(EmulatedPc& pc, std::string_view trigger, std::filesystem::path victim)
      : ForwardingPlatform(pc), trigger_(trigger), victim_(std::move(victim)) {}
  DosResult dosSetCurrentDirectory(std::string_view path) override {
    if (path == trigger_) std::filesystem::remove_all(victim_);
    return inner_.dosSetCurrentDirectory(path);
  }

 private:
  std::string trigger_;
  std::filesystem::path victim_;
};

TEST_F(AllDirsTest, ACurrentDirectoryRemovedDuringTheWalkFallsBackToTheRoot) {
  tree.folder("gone/sub");
  tree.folder("keep/deep");
  ASSERT_FALSE(pc.dosSetCurrentDirectory("\\GONE").failed);
  // Removed after the root's search found it and before the walk enters
  // it: it is listed, and passed over.
  RemovingOnTheWay removing(pc, "\\GAMES", tree.at("gone"));
  setPlatform(removing);
  Strings dirs(12, 20);
  const auto [status, count] = run(dirs, 12);
  setPlatform(pc);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(dirs.untilZero(2), "\\GONE");
  EXPECT_EQ(dirs.untilZero(8), "\\UTIL\\DOC");
  EXPECT_EQ(currentDirectory(), "");
}

// Adds and removes folders and files in a folder while it lives.
class Churn {
 public:
  explicit Churn(const TempFolder& tree) {
    thread_ = std::thread([this, &tree] {
      for (unsigned n = 0; !stop_; ++n) {
        const std::string folder = "tmp" + std::to_string(n % 8);
        tree.file(folder + "/inner.txt");
        tree.file("churn.txt");
        std::error_code ignored;
        std::filesystem::remove_all(tree.at(folder), ignored);
        std::filesystem::remove(tree.at("churn.txt"), ignored);
        ++rounds;
      }
    });
  }
  ~Churn() {
    stop_ = true;
    thread_.join();
  }
  Churn(const Churn&) = delete;
  Churn& operator=(const Churn&) = delete;

  std::atomic<unsigned> rounds{0};

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Forwards every service, each change of directory only once a count has
// moved on since the last.
class ChangingOnTheWay final : public test::ForwardingPlatform {
 public:
  ChangingOnTheWay(EmulatedPc& pc, const std::atomic<unsigned>& rounds) : ForwardingPlatform(pc), rounds_(rounds) {}
  DosResult dosSetCurrentDirectory(std::string_view path) override {
    const unsigned seen = rounds_;
    while (rounds_ == seen) std::this_thread::yield();
    return inner_.dosSetCurrentDirectory(path);
  }

 private:
  const std::atomic<unsigned>& rounds_;
};

// However the root changes while the walk runs, each folder is read once,
// every folder that stays is listed once, and what comes and goes is
// either listed or passed over. The next call sees the tree as it is then.
TEST_F(AllDirsTest, AWalkReadsEachFolderOnceWhileTheRootChanges) {
  TempFolder busy;
  constexpr int kFolders = 300;
  char name[16];
  for (int i = 0; i < kFolders; ++i) {
    (void)std::snprintf(name, sizeof name, "dir%03d", i);
    busy.file(std::string(name) + "/data.txt");
  }
  pc.disk().mount('D', busy.path());
  Strings dirs(kFolders + 20, 16);
  Result result{};
  {
    // Each change of directory waits for the root to change once more.
    const Churn churn(busy);
    ChangingOnTheWay changing(pc, churn.rounds);
    setPlatform(changing);
    result = run(dirs, kFolders + 20, "D");
    setPlatform(pc);
  }
  EXPECT_EQ(result.status, 0);
  std::map<std::string, int> listed;
  for (Integer i = 1; i < result.count; ++i) ++listed[dirs.untilZero(static_cast<std::size_t>(i))];
  for (int i = 0; i < kFolders; ++i) {
    (void)std::snprintf(name, sizeof name, "dir%03d", i);
    EXPECT_EQ(files.reads(busy.at(name).string()), 1u) << name;
    (void)std::snprintf(name, sizeof name, "\\DIR%03d", i);
    EXPECT_EQ(listed[name], 1) << name;
    listed.erase(name);
  }
  for (const auto& [path, times] : listed) {
    EXPECT_EQ(path.substr(0, 4), "\\TMP") << path;
    EXPECT_EQ(times, 1) << path;
  }
  EXPECT_EQ(files.reads(busy.path()), 1u);

  busy.folder("newdir");
  Strings again(kFolders + 20, 16);
  const auto [status, count] = run(again, kFolders + 20, "D");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, kFolders + 2);
  EXPECT_EQ(again.untilZero(1), "\\DIR000");
  EXPECT_EQ(again.untilZero(static_cast<std::size_t>(kFolders) + 1), "\\NEWDIR");
}

// A root of more directories than any array holds, with nothing below
// them, searched through the machine's transfer area.
class EndlessRoot final : public test::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  DosResult dosFindFirstFile(std::string_view, std::uint16_t) override {
    next_ = 0;
    return dosFindNextFile();
  }
  DosResult dosFindNextFile() override {
    const DiskTransferArea area = inner_.dosGetDiskTransferAddress();
    area[kDtaAttributeOffset] = kDosDirectory;
    (void)std::snprintf(reinterpret_cast<char*>(&area[kDtaNameOffset]), kDtaNameLength, "D%06u", next_++);
    return {};
  }

 private:
  unsigned next_ = 0;
};

// After 65,535 directories the count of one more does not fit the
// caller's integer: it stays at 65,535 (-1), with the status of an array
// that is full.
TEST_F(AllDirsTest, MoreThan65535DirectoriesFillTheArrayAndSaySo) {
  EndlessRoot endless(pc);
  setPlatform(endless);
  Strings dirs(65536, 9);
  const auto [status, count] = run(dirs, -1);
  setPlatform(pc);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(dirs.untilZero(65534), "\\D065533");
  EXPECT_EQ(dirs.text(65535), std::string(9, ' '));
}

// A directory the disk will not let the walk into, or search, is listed;
// what is in it is not. The walk goes on, and -1 says that the list may
// not be whole.
TEST_F(AllDirsTest, ADirectoryTheDiskRefusesIsListedAndTheWalkGoesOn) {
  const std::vector<std::string> withoutChess = {"\\GAMES", "\\UTIL", "\\UTIL\\BIN", "\\UTIL\\DOC"};
  for (const bool unreadable : {true, false}) {
    files.unreadable.clear();
    files.unsearchable.clear();
    if (unreadable) {
      files.unreadable = {"games"};
    } else {
      files.unsearchable = {files.inodeOf(tree.at("games").string())};
    }
    Strings dirs(10, 20);
    const auto [status, count] = run(dirs, 10);
    EXPECT_EQ(status, -1) << unreadable;
    ASSERT_EQ(count, 5) << unreadable;
    for (std::size_t i = 0; i < withoutChess.size(); ++i) EXPECT_EQ(dirs.untilZero(i + 1), withoutChess[i]);
    EXPECT_EQ(currentDirectory(), "");
  }
}

// Forwards every service to the machine but refuses to enter one
// directory, as if it had been removed after it was listed.
class RefusingCd final : public test::ForwardingPlatform {
 public:
  RefusingCd(EmulatedPc& pc, std::string_view refused) : ForwardingPlatform(pc), refused_(refused) {}
  DosResult dosSetCurrentDirectory(std::string_view path) override {
    if (path == refused_) return {true, kDosPathNotFound};
    return inner_.dosSetCurrentDirectory(path);
  }

 private:
  std::string refused_;
};

TEST_F(AllDirsTest, ADirectoryThatCannotBeEnteredIsPassedOver) {
  RefusingCd refusing(pc, "\\GAMES");
  setPlatform(refusing);
  Strings dirs(10, 20);
  const auto [status, count] = run(dirs, 10);
  setPlatform(pc);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(dirs.untilZero(4), "\\UTIL\\DOC");
  EXPECT_EQ(dirs.text(5), std::string(20, ' '));
}

// Forwards every service, and changes the host once, either as the walk
// is about to enter a directory or as it is about to search it, once
// entered.
class ChangedOnTheWay final : public test::ForwardingPlatform {
 public:
  enum class When : std::uint8_t { entering, searching };
  ChangedOnTheWay(EmulatedPc& pc, When when, std::string_view directory, std::function<void()> change)
      : ForwardingPlatform(pc), when_(when), directory_(directory), change_(std::move(change)) {}
  DosResult dosSetCurrentDirectory(std::string_view path) override {
    if (when_ == When::entering && path == directory_) once();
    const DosResult result = inner_.dosSetCurrentDirectory(path);
    here_ = path;
    return result;
  }
  DosResult dosFindFirstFile(std::string_view pattern, std::uint16_t attributes) override {
    if (when_ == When::searching && here_ == directory_) once();
    return inner_.dosFindFirstFile(pattern, attributes);
  }

 private:
  void once() {
    if (change_) std::exchange(change_, {})();
  }
  When when_;
  std::string directory_;
  std::string here_;
  std::function<void()> change_;
};

// A folder that leaves the walk (removed, or moved out of the mounted
// folder) before it is entered or after, but before it is searched, gives
// the same answer either way: it was found, so it is listed; nothing below
// it is, not even a folder made below it once it is outside; and the walk
// ends with status 0, as nothing on the drive was kept from it.
TEST_F(AllDirsTest, AFolderThatLeavesDuringTheWalkListsNothingMoreWheneverItLeaves) {
  tree.folder("a/b/c");
  const TempFolder outside;
  const auto moveOut = [&] {
    std::filesystem::rename(tree.at("a"), outside.at("a"));
    outside.folder("a/b/x");
  };
  const auto remove = [&] { std::filesystem::remove_all(tree.at("a/b")); };
  using When = ChangedOnTheWay::When;
  struct Row {
    const char* what;
    When when;
    bool moved;
  };
  const Row rows[] = {
      {"removed before it is entered", When::entering, false},
      {"removed once entered, before it is searched", When::searching, false},
      {"moved out before it is entered", When::entering, true},
      {"moved out once entered, before it is searched", When::searching, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    tree.folder("a/b/c");
    ChangedOnTheWay changing(pc, row.when, "\\A\\B", row.moved ? std::function<void()>(moveOut) : remove);
    setPlatform(changing);
    Strings dirs(16, 20);
    const auto [status, count] = run(dirs, 16);
    setPlatform(pc);
    EXPECT_EQ(status, 0);
    std::set<std::string> listed;
    for (Integer i = 1; i < count; ++i) listed.insert(dirs.untilZero(static_cast<std::size_t>(i)));
    EXPECT_EQ(listed, (std::set<std::string>{"\\A", "\\A\\B", "\\GAMES", "\\GAMES\\CHESS", "\\UTIL", "\\UTIL\\BIN",
                                             "\\UTIL\\DOC"}));
    std::error_code ignored;
    std::filesystem::remove_all(outside.at("a"), ignored);
    std::filesystem::remove_all(tree.at("a"), ignored);
  }
}

}  // namespace
}  // namespace fieldbox
