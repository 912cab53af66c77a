// Every message the library hands a program in an error argument begins
// with its name, once, whichever part of the library made it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fieldbox/c/frontend.h"
#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/frontend.hpp"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/png.hpp"
#include "fieldbox/testing/session.hpp"
#include "fieldbox/web/web_host.hpp"
#include "fieldbox/window/screenshot.hpp"
#include "fieldbox/window/window_host.hpp"

namespace fieldbox {
namespace {

// Each entry pairs a label with a lambda that makes one call fail. The calls' return values are
// dropped, since only the text left in the error string is judged.
TEST(Messages, EveryErrorGivenBeginsWithTheLibrarysNameOnce) {
  EmulatedPc pc;
  kit::Font font;
  kit::PixelBuffer image;
  std::vector<std::uint8_t> bytes{1, 2, 3};
  // The lambdas hold references to the locals above, so those must stay declared before this table
  // and outlive the loop that runs it.
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> calls = {
      {"addFontData", [&](std::string& e) { kit::addFontData(font, bytes, e); }},
      {"addFontFile", [&](std::string& e) { kit::addFontFile(font, "/nonexistent/font.psf", e); }},
      {"loadFont",
       [&](std::string& e) {
         kit::FontSearch search;
         search.override = "/nonexistent/font.psf";
         kit::loadFont(search, font, e);
       }},
      {"writePng", [&](std::string& e) { kit::writePng(image, "/nonexistent/x.png", e); }},
      {"readPng", [&](std::string& e) { kit::readPng("/nonexistent/x.png", image, e); }},
      {"saveScreenshot", [&](std::string& e) { window::saveScreenshot(pc, "/nonexistent/x.png", e); }},
      {"windowOptionsFrom", [&](std::string& e) { window::windowOptionsFrom("nonsense", e); }},
      {"webOptionsFrom",
       [&](std::string& e) {
         web::WebOptions options;
         web::webOptionsFrom("nonsense", options, e);
       }},
      {"webAddressFrom",
       [&](std::string& e) {
         web::WebOptions options;
         // 99999 is above 65535, the highest port number.
         web::webAddressFrom("99999", options, e);
       }},
      {"frontend::choose", [&](std::string& e) { frontend::choose("nonsense", e); }},
      {"testing::readFile",
       [&](std::string& e) {
         std::string text;
         testing::readFile("/nonexistent/recording", text, e);
       }},
      {"TerminalHost::start",
       [&](std::string& e) {
         console::TerminalHost host;
         console::TerminalOptions options;
         options.term = "dumb";
         host.start(pc, options, e);
       }},
      {"fieldbox_frontend_error",
       [&](std::string& e) {
         (void)fieldbox_frontend_choose(nullptr);
         // The C binding takes no error argument, so the text is fetched by a second call, which
         // must come after the failing choice.
         e = fieldbox_frontend_error();
       }},
  };
  for (const auto& [name, call] : calls) {
    // A fresh string for each call, so that an earlier message cannot pass for this one's.
    std::string error;
    call(error);
    // A backward search from position 0 can match only at the start. An empty error gives npos, so
    // a call that reports nothing fails here too.
    EXPECT_EQ(error.rfind("fieldbox: ", 0), 0U) << name << ": " << error;
    // Starting at 1 skips the prefix itself; a doubled "fieldbox: fieldbox: " would be found at
    // 10.
    EXPECT_EQ(error.find("fieldbox: ", 1), std::string::npos) << name << ": " << error;
  }
}

}  // namespace
}  // namespace fieldbox
