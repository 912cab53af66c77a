// The emulated DOS disk: drives on host folders, 8.3 names, DOS wildcards
// and attribute rules, current directories, the transfer area, and that no
// DOS path leads outside a mounted folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "disk/scripted_files.hpp"
#include "disk/temp_folder.hpp"
#include "emulated/dos_names.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {
namespace {

using test::TempFolder;

constexpr std::uint8_t kC = 2;
// Hidden, system and directory entries besides the normal ones.
constexpr std::uint16_t kEverything = kDosHidden | kDosSystem | kDosDirectory;

struct Found {
  std::string name;
  std::uint8_t attribute;
  bool operator==(const Found&) const = default;
};

// Every entry a search finds, through a transfer area of its own; and the
// answer that ended it.
std::vector<Found> findAll(DosDisk& disk, std::string_view pattern, std::uint16_t attributes,
                           DosResult* end = nullptr) {
  std::array<std::uint8_t, kDiskTransferAreaSize> area{};
  disk.setTransferArea(area);
  std::vector<Found> found;
  DosResult r = disk.findFirst(pattern, attributes);
  for (; !r.failed; r = disk.findNext()) {
    found.push_back(
        {std::string(reinterpret_cast<const char*>(area.data() + kDtaNameOffset)), area[kDtaAttributeOffset]});
  }
  if (end != nullptr) *end = r;
  return found;
}

std::vector<std::string> namesOf(const std::vector<Found>& found) {
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const auto& f : found) names.push_back(f.name);
  return names;
}

std::string currentDirectory(DosDisk& disk, std::uint8_t drive = 0) {
  std::array<char, kDosPathBufferSize> buffer{};
  disk.currentDirectory(drive, buffer);
  return buffer.data();
}

class DosDiskTest : public ::testing::Test {
 protected:
  DosDiskTest() {
    disk.mount('C', tree.path());
    disk.useHostFiles(&files);
  }
  TempFolder tree;
  test::ScriptedFiles files;
  EmulatedPc pc;
  DosDisk& disk = pc.disk();
};

TEST(DosDiskSetUp, DefaultMountsTheWorkingFolderAsTheCurrentDriveC) {
  EmulatedPc pc;
  EXPECT_TRUE(pc.disk().mounted('C'));
  EXPECT_EQ(pc.dosGetCurrentDisk(), kC);
  EXPECT_EQ(currentDirectory(pc.disk()), "");
  const std::size_t hostEntries = static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator{}));
  if (hostEntries > 0) {
    EXPECT_FALSE(findAll(pc.disk(), "*.*", kEverything).empty());
  }
}

TEST(DosDiskSetUp, MountThrowsForAMissingFolderOrABadLetter) {
  TempFolder tree;
  DosDisk disk;
  EXPECT_THROW(disk.mount('D', (tree.root() / "missing").string()), std::system_error);
  tree.file("plain");
  EXPECT_THROW(disk.mount('D', (tree.root() / "plain").string()), std::system_error);
  EXPECT_THROW(disk.mount('1', tree.path()), std::invalid_argument);
  EXPECT_FALSE(disk.mounted('D'));
  EXPECT_NO_THROW(disk.mount('d', tree.path()));
  EXPECT_TRUE(disk.mounted('D'));
}

TEST(DosDiskSetUp, UnmountingTheCurrentDriveMakesTheLowestMountedOneCurrent) {
  TempFolder tree;
  DosDisk disk;
  disk.mount('E', tree.path());
  disk.unmount('C');
  EXPECT_EQ(disk.currentDisk(), 4);
  disk.unmount('E');
  EXPECT_EQ(disk.currentDisk(), 4);
  EXPECT_TRUE(disk.findFirst("*.*", kEverything).failed);
}

TEST(DosNames, HostNamesMapOntoEightThreeNames) {
  struct Case {
    std::vector<std::string> host;
    std::vector<std::string> dos;
  };
  const std::vector<Case> cases = {
      {{"readme.txt", "Config.Sys", "A"}, {"README.TXT", "CONFIG.SYS", "A"}},
      {{"longfilename.txt"}, {"LONGFI~1.TXT"}},
      // A capital name keeps its own form; the clash gets the alias.
      {{"readme.txt", "README.TXT"}, {"README~1.TXT", "README.TXT"}},
      {{"a.b.c", "x.toolong", "trailing.", "sp ace"}, {"AB~1.C", "X~1.TOO", "TRAILI~1", "SPACE~1"}},
      {{"con", "nul.txt", "CLOCK$"}, {"CON~1", "NUL~1.TXT", "CLOCK$~1"}},
      // Hidden entries are named from the rest; a visible name wins a clash.
      {{".git", "git", ".profile"}, {"GIT~1", "GIT", "PROFILE"}},
      {{"caf\xC3\xA9.txt", "a+b", "[x]"}, {"CAF_~1.TXT", "A_B~1", "_X_~1"}},
      {{"veryverylong1", "veryverylong2", "VERYVE~1"}, {"VERYVE~2", "VERYVE~3", "VERYVE~1"}},
      // Aliases go in byte order of the host names, visible ones first,
      // past a long start that all share, and a name that another begins.
      {{"report 10", ".report 2", "report 1", "report 2", "report 1x"},
       {"REPORT~2", "REPORT~5", "REPORT~1", "REPORT~4", "REPORT~3"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::dosnames::assignNames(c.host), c.dos) << c.host.front();
  }
}

// A folder of hundreds of names is sorted a byte at a time, on the eight
// bytes after the start all share; names alike in those eight are put in
// order on the rest. Whatever order the host gives them in, the aliases
// are numbered in the byte order of the names.
TEST(DosNames, ManyNamesAreAliasedInByteOrderWhateverOrderTheyComeIn) {
  std::vector<std::string> host;
  for (int i = 0; i < 200; ++i) {
    const std::string shelf = "bookshelf " + std::to_string(1000 + (i * 7919) % 1000).substr(1);
    // Alike in the eight bytes after "bookshelf ", or in all but the last.
    for (const char* rest : {" of the year b", " of the year a", "x", "-wxyb", "-wxya"}) host.push_back(shelf + rest);
  }
  std::shuffle(host.begin(), host.end(), std::mt19937(7));
  std::vector<std::string> sorted = host;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::string> dos = detail::dosnames::assignNames(host);
  std::map<std::string, std::string> aliasOf;
  for (std::size_t i = 0; i < host.size(); ++i) aliasOf[host[i]] = dos[i];
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    EXPECT_EQ(aliasOf[sorted[k]], detail::dosnames::aliasName(sorted[k], static_cast<unsigned>(k + 1))) << sorted[k];
  }
}

// A folder of a million long names that share a stem runs the alias
// numbers up to seven digits. No number may give the alias of another:
// the namer would search for a free one for ever.
TEST(DosNames, AliasNumbersStopWhereTheBaseRunsOut) {
  EXPECT_EQ(detail::dosnames::aliasName("longname.txt", 99999), "LO~99999.TXT");
  EXPECT_EQ(detail::dosnames::aliasName("longname.txt", 999999), "L~999999.TXT");
  EXPECT_EQ(detail::dosnames::aliasName("longname.txt", 1000000), "");
  EXPECT_EQ(detail::dosnames::aliasName("longname.txt", 1000000000), "");
}

TEST(DosNames, WildcardTemplatesMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.*", "README", true},
      {"*.*", "CONFIG.SYS", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "CONFIG.SYS", false},
      {"*.SYS", "CONFIG.SYS", true},
      {"c*.s?s", "CONFIG.SYS", true},
      {"?.B", "A.B", true},
      {"?.B", "AB.B", false},
      {"A?.B", "A.B", true},
      {"A*Z.TXT", "ABC.TXT", true},
      {"LONGFILENAME.TXT", "LONGFILE.TXT", true},
      {"*.T", "A.TXT", false},
      {".", ".", true},
      {".", "..", false},
      {"", "README", false},
      // A second dot makes a name no entry has.
      {"X.TXT.BAK", "X.TXT", false},
      {"A.B.C", "A.B", false},
      {"*.*.*", "A.B", false},
      {"A..", "A", false},
      {"A.", "A", true},
  };
  for (const auto& c : cases) {
    const auto pattern = detail::dosnames::searchTemplate(c.pattern);
    EXPECT_EQ(pattern && detail::dosnames::templateMatches(*pattern, detail::dosnames::fcbForm(c.name)), c.matches)
        << c.pattern << " against " << c.name;
  }
}

TEST_F(DosDiskTest, SearchFindsEntriesByNameWithTheirAttributes) {
  tree.file("readme.txt", 5);
  tree.file("CONFIG.SYS");
  tree.folder("util");
  tree.file(".hidden");
  disk.setAttributes('C', "\\CONFIG.SYS", kDosSystem);
  EXPECT_EQ(findAll(disk, "*.*", 0), (std::vector<Found>{{"README.TXT", kDosArchive}}));
  EXPECT_EQ(findAll(disk, "*.*", kDosDirectory),
            (std::vector<Found>{{"README.TXT", kDosArchive}, {"UTIL", kDosDirectory}}));
  EXPECT_EQ(findAll(disk, "*.*", kEverything), (std::vector<Found>{{"CONFIG.SYS", kDosArchive | kDosSystem},
                                                                   {"HIDDEN", kDosArchive | kDosHidden},
                                                                   {"README.TXT", kDosArchive},
                                                                   {"UTIL", kDosDirectory}}));
  EXPECT_EQ(namesOf(findAll(disk, "c:\\READ*.t?t", 0)), std::vector<std::string>{"README.TXT"});
}

TEST_F(DosDiskTest, HostNameTellsWhichHostEntryADosNameStandsFor) {
  tree.folder("Quarterly Reports");
  tree.file("Quarterly Reports/summary for the board.text");
  tree.file("readme.txt");
  tree.file(".profile");
  const std::string alias = namesOf(findAll(disk, "\\*.*", kDosDirectory)).front();
  ASSERT_EQ(alias, "QUARTE~1");
  EXPECT_EQ(disk.hostName('C', "\\QUARTE~1"), "Quarterly Reports");
  EXPECT_EQ(disk.hostName('C', "\\QUARTE~1\\SUMMAR~1.TEX"), "Quarterly Reports/summary for the board.text");
  EXPECT_EQ(disk.hostName('c', "\\readme.txt"), "readme.txt");
  EXPECT_EQ(disk.hostName('C', "\\PROFILE"), ".profile");
  EXPECT_EQ(disk.hostName('C', "\\NOSUCH.TXT"), std::nullopt);
  EXPECT_EQ(disk.hostName('C', "\\..\\..\\etc"), std::nullopt);
  EXPECT_EQ(disk.hostName('D', "\\README.TXT"), std::nullopt);
}

// Faithful names and aliases come out together in DOS-name order, whatever
// order the host keeps them in.
TEST_F(DosDiskTest, SearchHandsEntriesOutInDosNameOrder) {
  for (const char* name : {"zeta.txt", "mid.txt", "longfilename.txt", "alpha.txt", "Mid.Txt", ".hidden", "lo"}) {
    tree.file(name);
  }
  EXPECT_EQ(
      namesOf(findAll(disk, "*.*", kDosHidden)),
      (std::vector<std::string>{"ALPHA.TXT", "HIDDEN", "LO", "LONGFI~1.TXT", "MID.TXT", "MID~1.TXT", "ZETA.TXT"}));
}

TEST_F(DosDiskTest, TransferAreaHoldsAttributeStampSizeAndName) {
  tree.file("data.bin", 70000);
  std::array<std::uint8_t, kDiskTransferAreaSize + 4> buffer{};
  buffer.fill(0xAB);
  disk.setTransferArea(DiskTransferArea(buffer.data(), kDiskTransferAreaSize));
  ASSERT_FALSE(disk.findFirst("DATA.BIN", 0).failed);
  EXPECT_EQ(buffer[kDtaAttributeOffset], kDosArchive);
  const std::uint8_t* size = &buffer[kDtaSizeOffset];
  EXPECT_EQ(size[0] | (size[1] << 8) | (size[2] << 16) | (size[3] << 24), 70000);
  const auto date = static_cast<std::uint16_t>(buffer[kDtaDateOffset] | (buffer[kDtaDateOffset + 1] << 8));
  EXPECT_GE(date >> 9, 44);  // written after 2024
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data() + kDtaNameOffset)), "DATA.BIN");
  for (std::size_t i = kDiskTransferAreaSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB);
  EXPECT_TRUE(disk.findNext().failed);
}

TEST_F(DosDiskTest, ASmallTransferAreaIsNeverWrittenPast) {
  tree.file("data.bin");
  std::array<std::uint8_t, 32> buffer{};
  buffer.fill(0xAB);
  disk.setTransferArea(DiskTransferArea(buffer.data(), 24));
  EXPECT_FALSE(disk.findFirst("*.*", 0).failed);
  for (std::size_t i = 24; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB);
  EXPECT_TRUE(disk.findNext().failed);
}

TEST_F(DosDiskTest, DotEntriesAppearInSubdirectoriesOnly) {
  tree.folder("sub/inner");
  tree.file("sub/file.txt");
  EXPECT_EQ(namesOf(findAll(disk, "*.*", kDosDirectory)), std::vector<std::string>{"SUB"});
  EXPECT_EQ(findAll(disk, "SUB\\*.*", kDosDirectory),
            (std::vector<Found>{
                {".", kDosDirectory}, {"..", kDosDirectory}, {"FILE.TXT", kDosArchive}, {"INNER", kDosDirectory}}));
  EXPECT_EQ(namesOf(findAll(disk, "SUB\\*.*", 0)), std::vector<std::string>{"FILE.TXT"});
}

TEST_F(DosDiskTest, VolumeLabelIsFoundOnlyWhenAskedFor) {
  tree.file("a.txt");
  tree.folder("sub");
  disk.setVolumeLabel('C', "fieldbox dsk");
  EXPECT_EQ(findAll(disk, "*.*", kDosVolumeLabel), (std::vector<Found>{{"FIELDBOX. DS", kDosVolumeLabel}}));
  EXPECT_EQ(namesOf(findAll(disk, "*.*", kDosVolumeLabel | kDosDirectory)),
            (std::vector<std::string>{"FIELDBOX. DS", "A.TXT", "SUB"}));
  EXPECT_EQ(namesOf(findAll(disk, "*.*", 0)), std::vector<std::string>{"A.TXT"});
  EXPECT_TRUE(findAll(disk, "SUB\\*.*", kDosVolumeLabel).empty());
}

TEST_F(DosDiskTest, NoMatchAndNoPathFailWithTheirCodes) {
  tree.file("a.txt");
  EXPECT_EQ(disk.findFirst("*.DOC", 0).errorCode, kDosNoMoreFiles);
  EXPECT_EQ(disk.findFirst("A.TXT.BAK", 0).errorCode, kDosNoMoreFiles);
  EXPECT_EQ(disk.findFirst("*.*.*", kEverything).errorCode, kDosNoMoreFiles);
  EXPECT_EQ(disk.findFirst("NOWHERE\\A.B.C", 0).errorCode, kDosPathNotFound);
  EXPECT_EQ(disk.findFirst("NOWHERE\\*.*", 0).errorCode, kDosPathNotFound);
  EXPECT_EQ(disk.findFirst("Q:*.*", 0).errorCode, kDosPathNotFound);
  EXPECT_EQ(disk.findFirst("A.TXT\\*.*", 0).errorCode, kDosPathNotFound);
}

TEST_F(DosDiskTest, SearchGoesOnFromWhicheverAreaHoldsIt) {
  for (const char* name : {"a", "b", "c"}) tree.file(name);
  tree.folder("sub");
  tree.file("sub/x");
  std::array<std::uint8_t, kDiskTransferAreaSize> first{};
  std::array<std::uint8_t, kDiskTransferAreaSize> second{};
  const auto name = [](const auto& area) { return std::string(reinterpret_cast<const char*>(&area[kDtaNameOffset])); };
  disk.setTransferArea(first);
  ASSERT_FALSE(disk.findFirst("*.*", 0).failed);
  const auto saved = first;
  disk.setTransferArea(second);
  ASSERT_FALSE(disk.findFirst("SUB\\*.*", 0).failed);
  EXPECT_EQ(name(second), "X");
  disk.setTransferArea(first);
  ASSERT_FALSE(disk.findNext().failed);
  EXPECT_EQ(name(first), "B");
  disk.setTransferArea(second);
  EXPECT_TRUE(disk.findNext().failed);
  // A copy of the area taken after the first match goes on from there too.
  auto copy = saved;
  disk.setTransferArea(copy);
  ASSERT_FALSE(disk.findNext().failed);
  EXPECT_EQ(name(copy), "B");
  // An area that holds no search finds nothing next.
  std::array<std::uint8_t, kDiskTransferAreaSize> blank{};
  disk.setTransferArea(blank);
  EXPECT_TRUE(disk.findNext().failed);
}

TEST_F(DosDiskTest, CurrentDirectoryFollowsDosPathRules) {
  tree.folder("Util/Bin");
  tree.folder("games");
  struct Step {
    const char* path;
    bool ok;
    const char* after;
  };
  const std::vector<Step> steps = {
      {"util", true, "UTIL"},     {"bin", true, "UTIL\\BIN"},
      {"..", true, "UTIL"},       {".\\BIN\\.", true, "UTIL\\BIN"},
      {"\\GAMES", true, "GAMES"}, {"C:\\util/bin", true, "UTIL\\BIN"},
      {"\\", true, ""},           {"NOWHERE", false, ""},
      {"UT*", false, ""},         {"", false, ""},
      {"Q:\\", false, ""},        {"c:..\\..\\..", true, ""},
      {"UTILITIES", false, ""},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(!disk.setCurrentDirectory(s.path).failed, s.ok) << s.path;
    EXPECT_EQ(currentDirectory(disk), s.after) << s.path;
  }
}

TEST_F(DosDiskTest, ZeroByteEndsAPath) {
  tree.folder("games");
  tree.folder("util");
  using namespace std::string_view_literals;
  EXPECT_FALSE(disk.setCurrentDirectory("GAMES\0\\..\\UTIL"sv).failed);
  EXPECT_EQ(currentDirectory(disk), "GAMES");
  EXPECT_EQ(disk.findFirst("\\*.*\0/../.."sv, kDosDirectory).errorCode, 0);
}

// A current directory removed on the host stays current, as DOS keeps it
// as text, but nothing is found in it or from it: relative searches and
// changes fail with path not found rather than list another folder in its
// place. ".." and absolute paths lead out of it.
TEST_F(DosDiskTest, ARemovedCurrentDirectoryListsNothingInItsPlace) {
  tree.folder("gone/inner");
  tree.file("a.txt");
  ASSERT_FALSE(disk.setCurrentDirectory("\\GONE\\INNER").failed);
  std::filesystem::remove_all(tree.at("gone"));
  EXPECT_EQ(currentDirectory(disk), "GONE\\INNER");
  EXPECT_EQ(disk.findFirst("*.*", kEverything), (DosResult{true, kDosPathNotFound}));
  EXPECT_EQ(disk.setCurrentDirectory("DEEPER"), (DosResult{true, kDosPathNotFound}));
  EXPECT_EQ(namesOf(findAll(disk, "\\*.*", 0)), std::vector<std::string>{"A.TXT"});
  EXPECT_FALSE(disk.setCurrentDirectory("..\\..").failed);
  EXPECT_EQ(currentDirectory(disk), "");
  EXPECT_EQ(namesOf(findAll(disk, "*.*", 0)), std::vector<std::string>{"A.TXT"});
}

// A folder this process may not read, or may read but not search, is
// there all the same: it is listed in its parent, and going into it or
// searching it answers access denied.
void expectRefusedFoldersDenied(DosDisk& disk) {
  const DosResult denied{true, kDosAccessDenied};
  EXPECT_EQ(namesOf(findAll(disk, "*.*", kDosDirectory)), (std::vector<std::string>{"NOENTRY", "OPEN", "UNREAD"}));
  EXPECT_EQ(disk.setCurrentDirectory("\\UNREAD"), denied);
  EXPECT_EQ(disk.setCurrentDirectory("\\UNREAD\\INNER"), denied);
  EXPECT_EQ(disk.setCurrentDirectory("NOENTRY"), denied);
  EXPECT_EQ(disk.findFirst("UNREAD\\*.*", kEverything), denied);
  EXPECT_EQ(disk.findFirst("NOENTRY\\*.*", 0), denied);
  EXPECT_EQ(disk.findFirst("UNREAD\\INNER\\*.*", 0), denied);
  EXPECT_EQ(currentDirectory(disk), "");
  EXPECT_EQ(disk.setCurrentDirectory("\\NOWHERE"), (DosResult{true, kDosPathNotFound}));
  EXPECT_FALSE(disk.setCurrentDirectory("\\OPEN").failed);
}

TEST_F(DosDiskTest, FoldersTheHostRefusesAnswerAccessDenied) {
  tree.file("unread/inner/x.txt");
  tree.file("noentry/y.txt");
  tree.folder("open");
  files.unreadable = {"unread"};
  files.unsearchable = {files.inodeOf(tree.at("noentry").string())};
  expectRefusedFoldersDenied(disk);
}

// The same through the host's own refusals, where this process is not
// the superuser: no read right on one folder, no search right on another.
TEST_F(DosDiskTest, FoldersWithoutReadOrSearchRightAnswerAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may read and enter every folder";
  namespace fs = std::filesystem;
  tree.file("unread/inner/x.txt");
  tree.file("noentry/y.txt");
  tree.folder("open");
  fs::permissions(tree.at("unread"), fs::perms::owner_write | fs::perms::owner_exec);
  fs::permissions(tree.at("noentry"), fs::perms::owner_read | fs::perms::owner_write);
  expectRefusedFoldersDenied(disk);
  fs::permissions(tree.at("unread"), fs::perms::owner_all);
  fs::permissions(tree.at("noentry"), fs::perms::owner_all);
}

TEST_F(DosDiskTest, EachDriveKeepsItsOwnCurrentDirectory) {
  TempFolder other;
  other.folder("docs");
  tree.folder("util");
  disk.mount('D', other.path());
  EXPECT_FALSE(disk.setCurrentDirectory("D:\\DOCS").failed);
  EXPECT_FALSE(disk.setCurrentDirectory("UTIL").failed);
  EXPECT_EQ(currentDirectory(disk, 0), "UTIL");
  EXPECT_EQ(currentDirectory(disk, 4), "DOCS");
  EXPECT_EQ(disk.selectDisk(3), 5);
  EXPECT_EQ(disk.currentDisk(), 3);
  EXPECT_EQ(currentDirectory(disk), "DOCS");
  disk.selectDisk(7);
  EXPECT_EQ(disk.currentDisk(), 3);
  std::array<char, kDosPathBufferSize> buffer{};
  EXPECT_EQ(disk.currentDirectory(8, buffer).errorCode, kDosInvalidDrive);
}

TEST_F(DosDiskTest, CurrentDirectoryStaysWithinTheDosLimit) {
  // Six levels of eight-letter names make 53 characters with their
  // backslashes; a seventh level of 8, 9 or 10 characters makes 62, 63 or
  // 64, and an eighth below the first 71. Get Current Directory's 64 bytes
  // hold 63 and the zero.
  std::string host;
  std::string dos;
  for (int level = 0; level < 6; ++level) {
    host += std::string(8, static_cast<char>('a' + level)) + "/";
    dos += std::string(8, static_cast<char>('A' + level)) + "\\";
  }
  for (const char* last : {"gggggggg/hhhhhhhh", "ggggggg.g", "gggggggg.g"}) tree.folder(host + last);
  struct Case {
    std::string path;
    bool enters;
  };
  const std::vector<Case> cases = {
      {dos + "GGGGGGGG", true},
      {dos + "GGGGGGG.G", true},
      {dos + "GGGGGGGG.G", false},
      {dos + "GGGGGGGG\\HHHHHHHH", false},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(disk.setCurrentDirectory("\\").failed);
    EXPECT_EQ(disk.setCurrentDirectory("\\" + c.path).failed, !c.enters) << c.path.size();
    EXPECT_EQ(currentDirectory(disk), c.enters ? c.path : "") << c.path.size();
  }
  EXPECT_EQ(cases[1].path.size(), kDosPathBufferSize - 1);
}

// A wide folder's listing may be kept between calls once the folder has
// not changed for a while, but no change may ever be missed: not one made
// within the same tick of the host's clock as the last, not one to a
// listing kept, not a renamed alias, not a folder swapped for a link.
TEST_F(DosDiskTest, ChangesToAWideFolderShowAtTheNextCall) {
  TempFolder outside;
  outside.file("secret.txt");
  for (int i = 0; i < 24; ++i) tree.folder("dir" + std::to_string(10 + i));
  tree.file("longnamezz/zz.txt");
  const auto has = [&](const char* name) {
    const auto names = namesOf(findAll(disk, "*.*", kDosDirectory));
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  const auto onlyFileIn = [&](const std::string& path) {
    const auto names = namesOf(findAll(disk, path + "\\*.*", 0));
    return names.size() == 1 ? names.front() : std::string("?");
  };

  EXPECT_FALSE(has("NEW.TXT"));
  tree.file("new.txt");
  EXPECT_TRUE(has("NEW.TXT"));
  EXPECT_EQ(onlyFileIn("LONGNA~1"), "ZZ.TXT");

  // Let the folder settle, so its listing is kept; then an added name
  // that sorts first takes the alias the other had.
  files.secondsAhead = 3;
  const std::size_t readsBefore = files.reads(tree.path());
  EXPECT_EQ(onlyFileIn("LONGNA~1"), "ZZ.TXT");
  EXPECT_FALSE(disk.setCurrentDirectory("\\LONGNA~1").failed);
  EXPECT_FALSE(disk.setCurrentDirectory("\\").failed);
  EXPECT_EQ(files.reads(tree.path()), readsBefore + 1);  // read once more, then kept
  // The clock goes on as clocks do: the change is seen by the folder's
  // version, not by a clock that went back.
  files.secondsAhead = 6;
  tree.file("longnameaa/aa.txt");
  EXPECT_EQ(onlyFileIn("LONGNA~1"), "AA.TXT");
  EXPECT_EQ(onlyFileIn("LONGNA~2"), "ZZ.TXT");

  std::filesystem::remove(tree.at("new.txt"));
  EXPECT_FALSE(has("NEW.TXT"));
  std::filesystem::rename(tree.at("dir12"), tree.at("dir99"));
  EXPECT_TRUE(disk.setCurrentDirectory("\\DIR12").failed);
  EXPECT_FALSE(disk.setCurrentDirectory("\\DIR99").failed);
  EXPECT_FALSE(disk.setCurrentDirectory("\\").failed);
  std::filesystem::remove(tree.at("dir13"));
  std::filesystem::create_directory_symlink(outside.root(), tree.at("dir13"));
  EXPECT_FALSE(has("DIR13"));
  EXPECT_TRUE(disk.setCurrentDirectory("\\DIR13").failed);
  EXPECT_TRUE(disk.findFirst("DIR13\\*.*", 0).failed);
}

// What a bracket of services holds it holds by drive as well as by path:
// C:\SUB and D:\SUB, the same host path under two mounted folders, each
// lists its own files, however often the two are asked for in turn.
TEST_F(DosDiskTest, InOneBracketEachDriveListsItsOwnFolderOfTheSamePath) {
  tree.file("sub/inner/x.txt");
  tree.file("sub/c.txt");
  TempFolder other;
  other.file("sub/inner/x.txt");
  other.file("sub/d.txt");
  disk.mount('D', other.path());
  files.secondsAhead = 3;  // settled: the listings are kept through the bracket
  disk.beginListing();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(namesOf(findAll(disk, "C:\\SUB\\*.TXT", 0)), std::vector<std::string>{"C.TXT"}) << round;
    EXPECT_EQ(namesOf(findAll(disk, "D:\\SUB\\*.TXT", 0)), std::vector<std::string>{"D.TXT"}) << round;
    EXPECT_FALSE(disk.setCurrentDirectory("D:\\SUB\\INNER").failed);
    EXPECT_FALSE(disk.setCurrentDirectory("C:\\SUB").failed);
  }
  disk.endListing();
}

// A folder that cannot be read to its end shows what was read, then says
// that the read failed; its listing is not kept, so the next search reads
// it again.
TEST_F(DosDiskTest, AFolderReadOnlyInPartEndsInAReadFault) {
  for (int i = 0; i < 20; ++i) tree.file("file" + std::to_string(10 + i));
  TempFolder single;
  single.file("only");
  disk.mount('D', single.path());
  files.secondsAhead = 3;  // settled, so a whole listing would be kept
  files.cutShort = {files.inodeOf(tree.path()), files.inodeOf(single.path())};
  DosResult end;
  EXPECT_EQ(findAll(disk, "*.*", 0, &end).size(), 10u);
  EXPECT_EQ(end, (DosResult{true, kDosReadFault}));
  EXPECT_EQ(disk.findFirst("D:*.*", 0), (DosResult{true, kDosReadFault}));
  files.cutShort.clear();
  EXPECT_EQ(findAll(disk, "*.*", 0, &end).size(), 20u);
  EXPECT_EQ(end, (DosResult{true, kDosNoMoreFiles}));
  EXPECT_EQ(findAll(disk, "*.*", 0).size(), 20u);
  EXPECT_EQ(files.reads(tree.path()), 2u);  // cut short, then whole and kept
}

// The mounted folder holds "inside"; beside it lies "outside" with a
// secret. No DOS path or pattern may show or enter anything of outside.
class DosDiskEscapeTest : public ::testing::Test {
 protected:
  DosDiskEscapeTest() {
    base.folder("mount/inside");
    base.file("mount/inside/mine.txt");
    base.file("outside/secret.txt");
    base.folder("outside/secretdir");
    std::filesystem::create_directory_symlink(base.at("outside"), base.at("mount/link"));
    std::filesystem::create_symlink(base.at("outside/secret.txt"), base.at("mount/inside/secret.txt"));
    std::filesystem::create_directory_symlink(base.at("mount/inside"), base.at("mount/alias"));
    disk.mount('C', base.at("mount").string());
  }
  TempFolder base;
  DosDisk disk;
};

TEST_F(DosDiskEscapeTest, SymbolicLinksAreNeitherShownNorFollowed) {
  EXPECT_EQ(namesOf(findAll(disk, "*.*", kEverything)), std::vector<std::string>{"INSIDE"});
  EXPECT_EQ(namesOf(findAll(disk, "INSIDE\\*.*", kEverything)), (std::vector<std::string>{".", "..", "MINE.TXT"}));
  EXPECT_TRUE(disk.setCurrentDirectory("\\LINK").failed);
  EXPECT_TRUE(disk.setCurrentDirectory("\\ALIAS").failed);
  EXPECT_TRUE(disk.findFirst("LINK\\*.*", kEverything).failed);
  EXPECT_EQ(currentDirectory(disk), "");
}

TEST_F(DosDiskEscapeTest, NoPathOrPatternReachesOutsideTheMount) {
  const std::string outside = base.at("outside").string();
  const std::vector<std::string> patterns = {
      "..\\*.*",
      "\\..\\..\\*.*",
      "C:..\\OUTSIDE\\*.*",
      "../outside/*.*",
      "/../outside/*.*",
      "..\\..\\..\\..\\..\\..\\*.*",
      outside + "/*.*",
      outside + "\\*.*",
      "C:" + outside + "\\*",
      // A zero byte ends the pattern, and what follows it must not escape.
      std::string("INSIDE\0/../../outside/*.*", 25),
  };
  for (const auto& p : patterns) {
    for (const auto& f : findAll(disk, p, kEverything)) {
      EXPECT_TRUE(f.name == "INSIDE" || f.name == "MINE.TXT" || f.name == "." || f.name == "..")
          << p << " found " << f.name;
    }
    disk.setCurrentDirectory(p.substr(0, p.rfind('*') == std::string::npos ? p.size() : p.rfind('*')));
    EXPECT_TRUE(currentDirectory(disk) == "" || currentDirectory(disk) == "INSIDE") << p;
    disk.setCurrentDirectory("\\");
  }
  EXPECT_FALSE(disk.setCurrentDirectory("\\..\\..\\..").failed);
  EXPECT_EQ(currentDirectory(disk), "");
  EXPECT_EQ(namesOf(findAll(disk, "*.*", kDosDirectory)), std::vector<std::string>{"INSIDE"});
}

}  // namespace
}  // namespace fieldbox
