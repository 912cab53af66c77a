// fieldbox-serve: a program built on fieldbox served to many people, each
// signed in with an instance of their own in the browser.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/options.hpp"
#include "serve/core.hpp"
#include "serve/options.hpp"
#include "serve/users.hpp"

namespace {

const apps::Program kProgram{"fieldbox-serve", serve::kUsage};

// --hash: a password from standard input (its first line), its hash on
// standard output, ready for a users file after "name:".
int printHash() {
  if (::isatty(0) != 0) (void)std::fprintf(stderr, "Password: ");
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    (void)std::fprintf(stderr, "fieldbox-serve: no password on standard input\n");
    return 1;
  }
  std::string error;
  const std::string hash = serve::hashPassword(password, error);
  if (hash.empty()) {
    (void)std::fprintf(stderr, "fieldbox-serve: %s\n", error.c_str());
    return 1;
  }
  (void)std::printf("%s\n", hash.c_str());
  return apps::finishOutput(0);
}

int run(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (const auto status = apps::standardOption(kProgram, argv[i])) return *status;
    if (std::string_view(argv[i]) == "--") {
      for (; i < argc; ++i) arguments.emplace_back(argv[i]);
      break;
    }
    arguments.emplace_back(argv[i]);
  }
  std::string error;
  const std::optional<serve::Options> options = serve::parseOptions(arguments, error);
  if (!options) return apps::badUsage(kProgram, error);
  if (options->hash) return printHash();
  serve::net::io_context io(1);
  serve::Server server(io, *options);
  if (!server.start(error)) {
    (void)std::fprintf(stderr, "fieldbox-serve: %s\n", error.c_str());
    return 1;
  }
  io.run();
  return server.exitStatus();
}

}  // namespace

// What cannot be had at all (memory, a thread) ends the server with the
// reason; everything else is answered where it happens.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    (void)std::fprintf(stderr, "fieldbox-serve: %s\n", failure.what());
    return 1;
  }
}
