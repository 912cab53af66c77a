// Runs one worked port of the porting guide with no terminal: the library's
// scripted host hands the port the keys of the command line as it asks for
// them, and the emulated screen is printed when the port ends, for the test
// to read.
//
// The port's own main is renamed portMain when it is compiled. Arguments:
// "=text" types text; any other is a key by its name ("Enter", "Up"). Keys
// that run out are answered with Esc, and said so, so that a port waiting
// for more never hangs the test.
#include <cstdio>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/scripted_host.hpp"

#ifdef PORT_IS_C
extern "C" int portMain(void);
#else
int portMain();
#endif

namespace {

constexpr std::size_t kRows = 25;
constexpr std::size_t kColumns = 80;

}  // namespace

int main(int argc, char** argv) {
  bool faulty = false;
  fieldbox::testing::ScriptedHost script([&faulty](const std::string& fault) {
    faulty = true;
    (void)std::fprintf(stderr, "port_driver: %s\n", fault.c_str());
  });
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.starts_with('=')) {
      script.type(word.substr(1));
    } else {
      script.key(word);
    }
  }
  fieldbox::EmulatedPc& pc = fieldbox::defaultPc();
  pc.attachHost(&script);
  const int status = portMain();
  pc.attachHost(nullptr);

  const auto memory = pc.screenMemory(fieldbox::kColourSegment);
  for (std::size_t row = 0; row < kRows; ++row) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
      line += static_cast<char>(memory[(row * kColumns + column) * 2]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%2zu|%s\n", row + 1, line.c_str());
  }
  std::printf("exit %d%s\n", status, faulty ? ", the script failed" : "");
  return status;
}
