#include "frontend/program_name.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fieldbox/c/frontend.h"
#include "fieldbox/frontend.hpp"

namespace fieldbox::frontend {
namespace {

// The options of python3 that take the next word as their value, so that
// it is not taken for the script.
constexpr std::string_view kValueOptions = "WXQ";

std::string lastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// python, python3, python3.11: the interpreter by its version, and no
// other program whose name begins the same.
bool isPython(std::string_view name) {
  constexpr std::string_view kPython = "python";
  return name.substr(0, kPython.size()) == kPython &&
         name.find_first_not_of("0123456789.", kPython.size()) == std::string_view::npos;
}

// The title set by the program; empty for the name.
std::string& programTitle() {
  static std::string title;
  return title;
}

}  // namespace

std::string programNameFrom(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty()) return "fieldbox";
  std::string interpreter = lastPart(arguments.front());
  if (!isPython(interpreter)) return interpreter;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    if (word == "-c" || word == "-") return interpreter;
    if (word == "-m") return i + 1 < arguments.size() ? arguments[i + 1] : interpreter;
    if (word.size() == 2 && word[0] == '-' && kValueOptions.find(word[1]) != std::string_view::npos) {
      ++i;
      continue;
    }
    if (word.substr(0, 1) == "-") continue;
    return lastPart(word);
  }
  return interpreter;
}

std::string programName() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t end = line.find('\0', start);
    arguments.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return programNameFrom(arguments);
}

std::string recordedProgram(std::string_view recording) {
  const std::string marker = "# " + std::string(kRecordedFrom);
  // The comment lines at the head of the recording, under its version line.
  std::size_t start = recording.find('\n');
  while (start != std::string_view::npos && recording.substr(start + 1, 1) == "#") {
    const std::size_t end = recording.find('\n', start + 1);
    const std::string_view line = recording.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    if (line.substr(0, marker.size()) == marker) {
      std::string_view name = line.substr(marker.size());
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.remove_suffix(1);
      return std::string(name);
    }
    start = end;
  }
  return {};
}

std::string windowTitle() {
  const char* given = std::getenv(std::string(kTitleVariable).c_str());
  if (given != nullptr && *given != '\0') return given;
  if (!programTitle().empty()) return programTitle();
  return programName();
}

void setTitle(std::string_view title) { programTitle() = std::string(title); }

}  // namespace fieldbox::frontend

extern "C" void fieldbox_frontend_set_title(const char* title) {
  fieldbox::frontend::setTitle(title != nullptr ? std::string_view(title) : std::string_view());
}
