// What a browser sends fieldbox-serve before it is anyone: the sign-in
// form's body and the Cookie header, read from any bytes; and, with the
// same bytes cut into messages, the shadow screen that a program's
// messages draw. Nothing may read or write out of bounds, and what is
// read back must be what was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "serve/forms.hpp"
#include "serve/shadow.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto form = serve::parseSignInForm(text)) {
    if (form->user.size() > serve::kMaxUserName || form->password.size() > serve::kMaxPassword) __builtin_trap();
  }
  if (const auto value = serve::cookieValue(text, "fieldbox_session")) {
    // A view into the header itself.
    if (value->data() < text.data() || value->data() + value->size() > text.data() + text.size()) __builtin_trap();
  }
  (void)serve::isUserName(text);
  serve::Shadow shadow;
  std::span<const std::uint8_t> rest(data, size);
  while (rest.size() >= 2) {
    const std::size_t length = std::min<std::size_t>(rest[0] | std::size_t{rest[1]} << 8, rest.size() - 2);
    shadow.apply(rest.subspan(2, length));
    rest = rest.subspan(2 + length);
  }
  for (const auto& message : shadow.whole(fieldbox::web::Role::watching)) {
    if (message.empty()) __builtin_trap();
  }
  return 0;
}
