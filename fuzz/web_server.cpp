// The web front end's server over a real loopback socket: any bytes as an
// HTTP request, or as WebSocket frames after a good opening handshake. The
// server (Beast's parsers, the gate, the viewers and their limits) runs on
// its own thread as in a program; the harness takes the events the viewer
// in control hands on, as the program would. It must neither crash, nor
// read or write out of bounds, nor stop answering.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "web/page_files.hpp"
#include "web/server.hpp"

// The page's files are built in by the library's build; a harness has none.
const fieldbox::web::PageFile* fieldbox::web::pageFile(std::string_view name) {
  (void)name;
  return nullptr;
}

// The library's default machine lives with its front ends, which this
// harness leaves out.
fieldbox::EmulatedPc& fieldbox::defaultPc() {
  static EmulatedPc machine;
  return machine;
}

namespace {

using fieldbox::web::Exchange;
using fieldbox::web::Server;

struct World {
  Exchange exchange;
  Server server;
  std::uint16_t port = 0;
  std::string token;

  World() {
    fieldbox::web::Message hello(58, 0);
    hello[0] = 1;
    fieldbox::web::ServerOptions options;
    std::string error;
    if (!server.start(options, hello, exchange, error)) {
      (void)std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    port = server.port();
    token = server.token();
  }
};

World& world() {
  static World w;
  return w;
}

int connectTo(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

void sendAll(int s, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::send(s, bytes, size, MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads what comes until the server closes or falls silent for a while.
void drain(int s, int milliseconds) {
  std::array<char, 4096> buffer{};
  pollfd p{s, POLLIN, 0};
  while (::poll(&p, 1, milliseconds) > 0) {
    if (::recv(s, buffer.data(), buffer.size(), 0) <= 0) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  if (size == 0) return 0;
  const int s = connectTo(w.port);
  if (s < 0) std::abort();  // the server stopped answering
  const bool frames = (data[0] & 1) != 0;
  if (frames) {
    const std::string upgrade = "GET /" + w.token + "/socket HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(w.port) +
                                "\r\nOrigin: http://127.0.0.1:" + std::to_string(w.port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    sendAll(s, upgrade.data(), upgrade.size());
  }
  sendAll(s, data + 1, size - 1);
  ::shutdown(s, SHUT_WR);
  drain(s, 20);
  ::close(s);
  {
    const std::lock_guard lock(w.exchange.mutex);
    w.exchange.events.clear();
    w.exchange.wantWhole = false;
    w.exchange.wantScreenshot = false;
  }
  return 0;
}
