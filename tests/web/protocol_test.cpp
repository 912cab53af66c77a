// The messages between the web front end and its page: the screen as cell
// looks and their changes, the speaker's events, and what the page may
// send.
#include "web/protocol.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fieldbox/web/web_host.hpp"
#include "kit/test_font.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::web {
namespace {

// Taking ints lets a test mix characters, numbers and expressions such as 833 >> 8 without
// narrowing errors. Each value must fit a byte, as the cast keeps only the low eight bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

class Encoding : public test::MachineTest {
 protected:
  ScreenEncoder::Frame frame() {
    ScreenEncoder::Frame out;
    encoder.encode(kit::captureScreen(pc), font, {}, out);
    return out;
  }

  kit::Font font = kit::test::testFont();
  ScreenEncoder encoder;
};

TEST_F(Encoding, TheFirstFrameIsTheWholeScreenAndASecondOneIsEmpty) {
  pc.video().putCell(0, 0, {'A', 0x1F});
  const ScreenEncoder::Frame first = frame();
  // After the type byte come the columns, the rows, the factor by which dots are widened, and 1
  // for a text mode.
  EXPECT_EQ(first.geometry, bytes({2, 80, 25, 1, 1}));
  EXPECT_EQ(first.pointer, bytes({4, 0}));
  // 2000 cells in runs of at most 255: a head of three bytes each, three
  // bytes a cell, two more for the one with the cursor.
  EXPECT_EQ(first.cells.size(), 1 + 8 * 3 + 2000 * 3 + 2);
  // A run begins with its first cell's index, low byte first, and its length. Each cell is its
  // character, its background and foreground in one byte, then the foreground again in the high
  // half of a third byte. The 2 in the low half marks the cursor, whose first and last lines
  // follow.
  EXPECT_EQ(std::vector<std::uint8_t>(first.cells.begin(), first.cells.begin() + 7),
            bytes({3, 0, 0, 255, 'A', 0x1F, 0xF2}));
  EXPECT_TRUE(frame().empty());
}

TEST_F(Encoding, OneChangedCellIsOneRunOfOneCell) {
  (void)frame();
  pc.video().putCell(10, 33, {'x', 0x4E});
  const ScreenEncoder::Frame changed = frame();
  EXPECT_TRUE(changed.geometry.empty());
  EXPECT_TRUE(changed.pointer.empty());
  // Row 10, column 33 is cell 10 * 80 + 33 = 833, sent as 41h and 03h.
  EXPECT_EQ(changed.cells, bytes({3, 833 & 0xFF, 833 >> 8, 1, 'x', 0x4E, 0xE0}));
}

TEST_F(Encoding, CellsTwoApartShareARunAndFartherOnesDoNot) {
  (void)frame();
  pc.video().putCell(0, 1, {'a', 0x07});
  pc.video().putCell(0, 3, {'b', 0x07});
  pc.video().putCell(0, 9, {'c', 0x07});
  const std::vector<std::uint8_t> cells = frame().cells;
  // Cell 2 did not change but is sent between 1 and 3: its three bytes cost no more than the head
  // of a new run. Five unchanged cells before cell 9 would cost fifteen, so that one gets its own
  // head.
  EXPECT_EQ(cells, bytes({3, 1, 0, 3, 'a', 0x07, 0x70, ' ', 0x07, 0x70, 'b', 0x07, 0x70, 9, 0, 1, 'c', 0x07, 0x70}));
}

// The page blinks the cursor and blinking text on its own clock: they are
// sent as they look in the blink's first half, marked, and sending the
// screen again sends nothing.
TEST_F(Encoding, TheCursorCarriesItsScanLinesAndIsSentOnceNotAtEachBlink) {
  pc.video().setCursorPosition(0, 2, 5);
  pc.video().setCursorShape(6, 7);
  (void)frame();
  EXPECT_TRUE(frame().empty());
  pc.video().setCursorPosition(0, 2, 6);
  // The CGA's lines 6 and 7 of eight, as the VGA draws them in sixteen.
  EXPECT_EQ(frame().cells, bytes({3, 165, 0, 2, ' ', 0x07, 0x70, ' ', 0x07, 0x72, 13, 14}));
}

TEST_F(Encoding, BlinkingTextIsMarkedAndBrightBackgroundsAreNot) {
  pc.video().putCell(1, 1, {'B', 0x9E});
  pc.video().setCursorShape(0x20, 0);
  (void)frame();
  pc.video().putCell(1, 1, {'C', 0x9E});
  EXPECT_EQ(frame().cells, bytes({3, 81, 0, 1, 'C', 0x1E, 0xE4}));
  EXPECT_TRUE(frame().empty());

  ScreenEncoder bright;
  ScreenEncoder::Frame out;
  bright.encode(kit::captureScreen(pc), font, {true}, out);
  EXPECT_EQ(std::vector<std::uint8_t>(out.cells.begin() + 1 + 3 + 81 * 3, out.cells.begin() + 1 + 3 + 82 * 3),
            bytes({'C', 0x9E, 0xE0}));
}

TEST_F(Encoding, AModeOfFortyColumnsIsANewGeometryWithDoubledDots) {
  (void)frame();
  pc.video().setMode(1);
  const ScreenEncoder::Frame changed = frame();
  EXPECT_EQ(changed.geometry, bytes({2, 40, 25, 2, 1}));
  // A new geometry makes the page's old cells useless, so all 1000 go out: three runs of 255 and
  // one of 235, plus the cursor's two bytes.
  EXPECT_EQ(changed.cells.size(), 1 + 4 * 3 + 1000 * 3 + 2);
}

TEST_F(Encoding, TheMouseCursorIsTheCellAsTheDriverMasksItAndHidesThePagesPointer) {
  pc.mouseDriver().reset(2);
  (void)frame();
  // The driver's units are eight to a cell, so this is column 4, row 2: cell 2 * 80 + 4 = 164.
  pc.mouseDriver().setPosition(8 * 4, 8 * 2);
  pc.mouseDriver().show();
  const ScreenEncoder::Frame shown = frame();
  EXPECT_EQ(shown.pointer, bytes({4, 1}));
  // The default masks swap a white-on-black blank's colours.
  EXPECT_EQ(shown.cells, bytes({3, 164, 0, 1, ' ', 0x70, 0x00}));
}

TEST_F(Encoding, TheWholeFrameIsWhatThePageWasSentLast) {
  (void)frame();
  pc.video().putCell(24, 79, {'z', 0x2F});
  (void)frame();
  // No screen is passed in: the frame comes from what the encoder remembers, including the change
  // sent after the first frame.
  const ScreenEncoder::Frame whole = encoder.whole();
  EXPECT_EQ(whole.geometry, bytes({2, 80, 25, 1, 1}));
  // The last cell is three bytes long only because the cursor is elsewhere; on this cell it would
  // add two more.
  const std::size_t last = whole.cells.size() - 3;
  EXPECT_EQ(std::vector<std::uint8_t>(whole.cells.begin() + static_cast<std::ptrdiff_t>(last), whole.cells.end()),
            bytes({'z', 0x2F, 0xF0}));
}

TEST_F(Encoding, AGraphicsModeIsAGeometryWithNoCells) {
  (void)frame();
  pc.video().setMode(6);
  const ScreenEncoder::Frame graphics = frame();
  // Zero columns and rows with a final 0 tell the page that there is no text to draw.
  EXPECT_EQ(graphics.geometry, bytes({2, 0, 0, 1, 0}));
  EXPECT_TRUE(graphics.cells.empty());
}

TEST(Hello, CarriesTheRenderersGlyphsAsAPngAndThePalette) {
  const kit::Font font = kit::test::testFont();
  Message hello;
  std::string error;
  ASSERT_TRUE(helloMessage(font, Role::control, hello, error)) << error;
  ASSERT_GT(hello.size(), 58U + 8U);
  EXPECT_EQ(std::vector<std::uint8_t>(hello.begin(), hello.begin() + 6), bytes({1, kProtocolVersion, 1, 9, 16, 13}));
  EXPECT_EQ(std::vector<std::uint8_t>(hello.begin() + 6 + 3, hello.begin() + 6 + 6), bytes({0, 0, 0xAA}));
  EXPECT_EQ(hello[54] | hello[55] << 8 | hello[56] << 16, 1'193'181);
  EXPECT_EQ(std::memcmp(hello.data() + 58, "\x89PNG", 4), 0);
}

TEST(Sound, EventsGoAsMicrosecondsAfterTheOneBefore) {
  SoundEncoder sound;
  // Cycle 1000 becomes time zero, and the next message taken says so in its second byte.
  sound.restart(1000);
  sound.add({1000, SpeakerOutput::low, 0});
  sound.add({1000 + kCyclesPerSecond / 2, SpeakerOutput::tone, 1193});
  sound.add({1000 + kCyclesPerSecond, SpeakerOutput::retune, 2386});
  const Message message = sound.take();
  // The head is the type, the restart mark, the number of events and the first event's time in
  // eight bytes. Each event has four bytes of delay, one of kind and four of divisor. Half a
  // second is 500,000 microseconds, or 07A120h.
  EXPECT_EQ(message, bytes({5,    1,    3, 0, 0, 0,    0, 0, 0, 0, 0,  // restart, three events from 0
                            0,    0,    0, 0, 0, 0,    0, 0, 0,        // at once: low
                            0x20, 0xA1, 7, 0, 2, 0xA9, 4, 0, 0,        // half a second later: a tone of divisor 1193
                            0x20, 0xA1, 7, 0, 3, 0x52, 9, 0, 0}));     // as long again: retuned
  EXPECT_FALSE(sound.pending());
  sound.add({1000 + kCyclesPerSecond * 5, SpeakerOutput::low, 0});
  const Message later = sound.take();
  EXPECT_EQ(later[1], 0);  // the same time base
  // The head's time counts from the restart, not from the last event taken, so it is five seconds
  // and not four.
  EXPECT_EQ(later[3] | later[4] << 8 | later[5] << 16, 5'000'000);
}

// --- from the page ---------------------------------------------------------------

TEST(PageMessages, KeysLocksMouseAndPasteAreRead) {
  // Type, flags, locks, then the code and the text, each behind a byte with its length.
  const std::optional<PageEvent> key = parsePageMessage(bytes({1, 0x05, 0x03, 4, 'K', 'e', 'y', 'A', 1, 'A'}));
  ASSERT_TRUE(key);
  EXPECT_EQ(key->kind, PageEvent::Kind::key);
  EXPECT_EQ(key->flags, 0x05);
  EXPECT_EQ(key->locks, 0x03);
  EXPECT_EQ(key->code, "KeyA");
  EXPECT_EQ(key->text, "A");

  // Coordinates are two bytes each, low byte first: 10h 01h is 110h, or 272.
  const std::optional<PageEvent> mouse = parsePageMessage(bytes({3, 1, 2, 0x10, 0x01, 0x90, 0x01}));
  ASSERT_TRUE(mouse);
  EXPECT_EQ(mouse->mouseKind, 1);
  EXPECT_EQ(mouse->button, 2);
  EXPECT_EQ(mouse->x, 0x110);
  EXPECT_EQ(mouse->y, 0x190);

  // A paste has no length byte: its text is the rest of the message.
  const std::optional<PageEvent> paste = parsePageMessage(bytes({4, 'h', 0xC3, 0xA9}));
  ASSERT_TRUE(paste);
  EXPECT_EQ(paste->text, "h\xC3\xA9");
  EXPECT_TRUE(parsePageMessage(bytes({2, 0x07, 0x1C})));
  EXPECT_TRUE(parsePageMessage(bytes({5})));
}

TEST(PageMessages, AnythingElseIsRefused) {
  const std::vector<std::vector<std::uint8_t>> refused = {
      {},
      bytes({0}),
      bytes({9}),
      bytes({1, 1, 0, 0, 0}),                            // no code
      bytes({1, 1, 0, 4, 'K', 'e', 'y'}),                // the code cut short
      bytes({1, 1, 0, 4, 'K', 'e', 'y', 'A', 2, 'A'}),   // the key cut short
      bytes({1, 1, 0, 4, 'K', 'e', 'y', 'A', 0, 0}),     // a byte after the key
      bytes({1, 1, 0, 4, 'K', 'e', '/', 'A', 0}),        // not a code name
      bytes({1, 1, 0, 4, 'K', 'e', 'y', 'A', 1, 0xFF}),  // not UTF-8
      bytes({1, 1, 0x08, 4, 'K', 'e', 'y', 'A', 0}),     // a lock bit that is none
      bytes({2, 0x07}),
      bytes({2, 0x08, 0}),
      bytes({2, 0, 0x01}),           // the down flag is no modifier
      bytes({3, 3, 0, 0, 0, 0, 0}),  // no such kind
      bytes({3, 0, 3, 0, 0, 0, 0}),  // no such button
      bytes({3, 0, 0, 0, 0, 0}),
      bytes({4, 0xC3}),  // UTF-8 cut short
      bytes({5, 0}),
      bytes({6, 1}),
  };
  for (const auto& message : refused) {
    EXPECT_FALSE(parsePageMessage(message)) << "a message of " << message.size() << " bytes";
  }
  std::vector<std::uint8_t> code = bytes({1, 1, 0, 33});
  code.insert(code.end(), 33, 'K');
  code.push_back(0);
  EXPECT_FALSE(parsePageMessage(code));
  std::vector<std::uint8_t> paste(1 + kMaxPaste + 1, 'x');
  paste[0] = 4;
  EXPECT_FALSE(parsePageMessage(paste));
  paste.pop_back();
  EXPECT_TRUE(parsePageMessage(paste));
}

// Where the front end listens, from what follows "web:" in its name.
TEST(WebAddress, PortsAddressesAndUnixSockets) {
  WebOptions options;
  std::string error;
  EXPECT_TRUE(webAddressFrom("unix:/run/fieldbox/one.sock", options, error));
  EXPECT_EQ(options.unixPath, "/run/fieldbox/one.sock");
  for (const char* refused : {"unix:", "unix:relative.sock", "70000", "[::1]8080"}) {
    WebOptions other;
    EXPECT_FALSE(webAddressFrom(refused, other, error)) << refused;
    EXPECT_FALSE(error.empty());
  }
  WebOptions tcp;
  EXPECT_TRUE(webAddressFrom("0.0.0.0:8080", tcp, error));
  EXPECT_EQ(tcp.address, "0.0.0.0");
  EXPECT_EQ(tcp.port, 8080);
  EXPECT_TRUE(tcp.unixPath.empty());
}

}  // namespace
}  // namespace fieldbox::web
