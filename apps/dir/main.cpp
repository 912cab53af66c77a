// fieldbox-dir: mounts a folder as drive C: of the emulated PC and lists
// its directory tree with ALLDIRS, then under each directory the files
// that match a DOS pattern with ALLFILES, as a BASIC program would.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.hpp"
#include "common/output.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

using fieldbox::Integer;
using fieldbox::String;

// The widths of one array element for ALLDIRS and ALLFILES. The 12 holds a base of 8, the dot and
// an extension of 3, and it also sets the column where the host names start.
constexpr std::size_t kDirectoryLength = 80;
constexpr std::size_t kNameLength = 12;
// DOS attribute bits: 02h is hidden and 04h is system.
constexpr Integer kHiddenAndSystem = 0x06;
// Goes in through the status argument of ALLDIRS, which brings the result back in the same
// variable.
constexpr Integer kOptionHiddenAndSystem = 0x065F;

constexpr apps::Program kProgram = {"fieldbox-dir",
                                    "Usage: fieldbox-dir [--hidden] [--host-names] FOLDER [PATTERN]\n"
                                    "Lists the directories of FOLDER, mounted as drive C:, breadth-first,\n"
                                    "and under each the files that match the DOS pattern PATTERN (default *.*),\n"
                                    "a name with the wildcards * and ? such as *.TXT or REPORT??.*.\n"
                                    "  --hidden      also list hidden and system directories and files\n"
                                    "  --host-names  show beside each DOS name the host name it stands for\n"
                                    "  --help, --version\n"};

// What a DOS name may not hold, beside the control characters, and so no
// pattern of names either.
constexpr std::string_view kNotInNames = "\"+,/:;<=>[\\]|";

// Why pattern is no DOS name pattern, or nothing.
std::optional<std::string> faultOf(std::string_view pattern) {
  // The wildcards and the dot pass. The backslash and the colon do not, so a pattern cannot carry
  // a path of its own into the search text that main builds.
  if (pattern.empty()) return "the pattern is empty";
  for (const char c : pattern) {
    // Where char is signed, a byte from 80h up would be negative and be taken for a control
    // character by the next test.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return apps::formatted("the pattern holds the byte %02Xh", byte);
    if (kNotInNames.find(c) != std::string_view::npos) {
      // A string_view need not end in a zero, so its length goes along as the precision.
      return apps::formatted("the pattern '%.*s' holds '%c', which no DOS name may", static_cast<int>(pattern.size()),
                             pattern.data(), c);
    }
  }
  return std::nullopt;
}

// A BASIC string array: fixed-length elements, grown and listed again
// while the routine reports that it ran out of room.
struct Array {
  Array(std::size_t count, std::size_t length, char fill) : texts(count, std::string(length, fill)) {
    // Each span points into the string beside it, so texts must not grow or be reassigned
    // afterwards, and a copied Array would still point at the strings of the first.
    for (auto& t : texts) spans.emplace_back(t.data(), t.size());
  }
  std::vector<std::string> texts;
  std::vector<String> spans;
};

// Without a zero, find gives npos and substr keeps the whole text.
std::string untilZero(const std::string& text) { return text.substr(0, text.find('\0')); }

// Trailing spaces of the 12-character layout are dropped for printing.
std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string{} : text.substr(0, end + 1);
}

std::vector<std::string> directories(bool hidden, int& status) {
  // Doubles from 256 up to 16384, and each pass starts with a fresh array because a larger one
  // needs new spans.
  for (std::size_t count = 256;; count *= 2) {
    Array array(count, kDirectoryLength, ' ');
    auto dirCount = static_cast<Integer>(count);
    Integer dirStatus = hidden ? kOptionHiddenAndSystem : Integer{0};
    fieldbox::ALLDIRS(array.spans, dirCount, std::string_view("C"), dirStatus);
    // Through the unsigned type, so that a count above 32767, negative as an Integer, is read as
    // the positive number it stands for.
    const auto reported = static_cast<std::size_t>(static_cast<std::uint16_t>(dirCount));
    // With room for 256 and 257 reported, the next pass tries 512. At 16384 the loop stops
    // growing, keeps what fitted and leaves -2 in status for the caller to tell.
    const bool full = dirStatus == -2 && reported > count;
    if (full && count < 16384) continue;
    status = dirStatus;
    std::vector<std::string> out;
    // After -2 the count takes in the directory that found no room.
    const std::size_t found = dirStatus == -2 ? std::min(reported - 1, count) : std::min(reported, count);
    for (std::size_t i = 0; i < found; ++i) out.push_back(untilZero(array.texts[i]));
    return out;
  }
}

// The DOS name in the 12-character layout: the base, and the extension
// after its dot ("CONFIG  .SYS" is CONFIG.SYS).
std::string dosNameOf(const std::string& layout) {
  // Searching from the second character leaves a leading dot alone, so "." comes back as it is;
  // ".." would still match at its second dot and is caught by the next test.
  const std::size_t dot = layout.find('.', 1);
  if (dot == std::string::npos || layout.compare(0, 2, "..") == 0) return layout;
  std::string base = layout.substr(0, dot);
  base.erase(base.find_last_not_of(' ') + 1);
  return base + layout.substr(dot);
}

std::vector<std::string> files(const std::string& search, bool hidden, int& status) {
  for (std::size_t count = 256;; count *= 2) {
    Array array(count, kNameLength, ' ');
    auto fileCount = static_cast<Integer>(count);
    Integer fileStatus = 0;
    // The added zero counts in the string's size, so the routine receives it as part of the text.
    const std::string pattern = search + '\0';
    fieldbox::ALLFILES(pattern, hidden ? kHiddenAndSystem : Integer{0}, array.spans, fileCount, fileStatus);
    // Unlike in directories, -2 alone asks for a larger array, and the count is used below without
    // taking one off.
    if (fileStatus == -2 && count < 16384) continue;
    status = fileStatus;
    std::vector<std::string> out;
    const std::size_t found = std::min<std::size_t>(static_cast<std::uint16_t>(fileCount), count);
    for (std::size_t i = 0; i < found; ++i) out.push_back(trimmed(array.texts[i]));
    return out;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool hidden = false;
  bool hostNames = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (const auto status = apps::standardOption(kProgram, arg)) return *status;
    if (arg == "--hidden") {
      hidden = true;
    } else if (arg == "--host-names") {
      hostNames = true;
    } else if (!arg.empty() && arg.front() == '-') {
      return apps::badUsage(kProgram, "unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    return apps::badUsage(kProgram, "name a folder, and a pattern if any");
  }
  const std::string pattern = positional.size() > 1 ? positional[1] : "*.*";
  // Checked before the mount, so a bad pattern ends with the usage and status 2 whatever the
  // folder is.
  if (const auto fault = faultOf(pattern)) return apps::badUsage(kProgram, *fault);
  try {
    fieldbox::defaultPc().disk().mount('C', positional[0]);
  } catch (const std::exception& e) {
    apps::complain("fieldbox-dir: %s\n", e.what());
    return 1;
  }
  // DOS numbers drives from 0 for A:, so 2 is C:.
  fieldbox::defaultPc().dosSelectDisk(2);

  int status = 0;
  const std::vector<std::string> tree = directories(hidden, status);
  if (status != 0) {
    apps::complain("fieldbox-dir: ALLDIRS status %d\n", status);
    // Directories found before the routine stopped are still listed; only an empty list ends the
    // run.
    if (tree.empty()) return 1;
  }
  for (std::size_t i = 0; i < tree.size(); ++i) {
    // The first entry is taken as the root and written out here; the others follow the drive
    // directly, so "\DOS" becomes "C:\DOS".
    const std::string dos = i == 0 ? std::string("C:\\") : "C:" + tree[i];
    std::string heading = dos;
    if (hostNames && i != 0) heading += "  " + fieldbox::defaultPc().disk().hostName('C', tree[i]).value_or("?");
    (void)std::printf("%s\n", heading.c_str());
    std::string search = dos;
    // The root already ends in a backslash: "C:\" gives "C:\*.*", while "C:\DOS" gives
    // "C:\DOS\*.*".
    if (search.back() != '\\') search += '\\';
    search += pattern;
    int fileStatus = 0;
    for (const auto& name : files(search, hidden, fileStatus)) {
      std::string line = "    " + name;
      if (hostNames) {
        // The lookup takes a path without the drive and a name without the padding: "CONFIG  .SYS"
        // in the root is asked for as "\CONFIG.SYS".
        const std::string path = (i == 0 ? std::string{} : tree[i]) + "\\" + dosNameOf(name);
        const auto host = fieldbox::defaultPc().disk().hostName('C', path);
        // Trimmed names differ in length; padding to 16, the indent of 4 and the name's 12, lines
        // up the host names.
        line.resize(4 + kNameLength, ' ');
        line += "  " + host.value_or("?");
      }
      (void)std::printf("%s\n", line.c_str());
    }
    // A failed listing is told and the next directory follows; the exit status does not change for
    // it.
    if (fileStatus != 0) apps::complain("fieldbox-dir: ALLFILES status %d for %s\n", fileStatus, search.c_str());
  }
  (void)std::printf("%zu directories\n", tree.size());
  return apps::finishOutput(0);
}
