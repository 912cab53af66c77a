#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/arity.hpp"
#include "support/machine_fixture.hpp"
#include "text/sort_core.hpp"

namespace fieldbox {
namespace {

class SortTest : public test::MachineTest {};

// --- the bubble sort as the routines always did it -----------------------

void bubbleIntegers(std::vector<Integer>& a, std::size_t n, bool ascending) {
  if (n < 2) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const auto x = static_cast<std::uint16_t>(a[i]);
      const auto y = static_cast<std::uint16_t>(a[i + 1]);
      if (ascending ? y < x : y > x) {
        std::swap(a[i], a[i + 1]);
        exchanged = true;
      }
    }
  }
}

int signedCompare(const std::string& a, const std::string& b, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    const auto x = static_cast<std::int8_t>(a[k]);
    const auto y = static_cast<std::int8_t>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Exchanges the first L bytes of each text, as the routine does, and stops
// at the first element shorter than L, as this library does.
void bubbleStrings(std::vector<std::string>& a, std::size_t n, bool ascending) {
  if (n < 2) return;
  const std::size_t length = a[0].size();
  for (std::size_t i = 1; i < n; ++i) {
    if (a[i].size() < length) n = i;
  }
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const int c = signedCompare(a[i + 1], a[i], length);
      if (ascending ? c < 0 : c > 0) {
        std::swap_ranges(a[i].begin(), a[i].begin() + static_cast<std::ptrdiff_t>(length), a[i + 1].begin());
        exchanged = true;
      }
    }
  }
}

// The orders an array may come in besides random: sorted already either
// way, or nearly, with one pair out of place at a random spot (which the
// pass that finds a whole array in order must not take for one).
enum class Shape { random, ascending, descending, ascendingButOne, descendingButOne };
constexpr Shape kShapes[] = {Shape::random, Shape::ascending, Shape::descending, Shape::ascendingButOne,
                             Shape::descendingButOne};

template <typename T, typename Bubble>
void shape(std::vector<T>& a, Shape how, std::mt19937& random, Bubble bubble) {
  if (how == Shape::random) return;
  bubble(a, a.size(), how == Shape::ascending || how == Shape::ascendingButOne);
  if ((how == Shape::ascendingButOne || how == Shape::descendingButOne) && a.size() > 1) {
    const std::size_t i = random() % (a.size() - 1);
    std::swap(a[i], a[i + 1]);
  }
}

// A caller's string array: texts in one block with canaries between them,
// and the descriptors the routine gets.
class StringArrayVariable {
 public:
  explicit StringArrayVariable(const std::vector<std::string>& texts) {
    std::size_t size = kGuard;
    for (const auto& t : texts) size += t.size() + kGuard;
    block_.assign(size, kCanary);
    std::size_t at = kGuard;
    for (const auto& t : texts) {
      std::memcpy(block_.data() + at, t.data(), t.size());
      offsets_.push_back(at);
      lengths_.push_back(t.size());
      at += t.size() + kGuard;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) spans_.emplace_back(block_.data() + offsets_[i], lengths_[i]);
  }

  StringArray array() const { return spans_; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& s : spans_) out.emplace_back(s.data(), s.size());
    return out;
  }
  bool guardsIntact() const {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= offsets_.size(); ++i) {
      for (std::size_t k = 0; k < kGuard; ++k) {
        if (block_[at + k] != kCanary) return false;
      }
      if (i < offsets_.size()) at += kGuard + lengths_[i];
    }
    return true;
  }
  bool descriptorsUnmoved() const {
    for (std::size_t i = 0; i < spans_.size(); ++i) {
      if (spans_[i].data() != block_.data() + offsets_[i] || spans_[i].size() != lengths_[i]) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kGuard = 4;
  static constexpr char kCanary = '\xAB';
  std::vector<char> block_;
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> lengths_;
  std::vector<String> spans_;
};

std::vector<std::string> sortedStrings(const std::vector<std::string>& texts, Integer count, Integer ascending) {
  StringArrayVariable array(texts);
  BSORTS(count, array.array(), ascending);
  EXPECT_TRUE(array.guardsIntact());
  EXPECT_TRUE(array.descriptorsUnmoved());
  return array.texts();
}

TEST_F(SortTest, TakeTheTableArguments) {
  EXPECT_ARITY(BSORTN);
  EXPECT_ARITY(BSORTS);
}

// --- integers ----------------------------------------------------------------

TEST_F(SortTest, BsortnComparesUnsigned) {
  std::vector<Integer> a = {5, -1, 3, 0, 32767, -32768, 7};
  BSORTN(Integer{7}, a, Integer{1});
  EXPECT_EQ(a, (std::vector<Integer>{0, 3, 5, 7, 32767, -32768, -1}));
  BSORTN(Integer{7}, a, Integer{0});
  EXPECT_EQ(a, (std::vector<Integer>{-1, -32768, 32767, 7, 5, 3, 0}));
  // Any non-zero switch is ascending.
  BSORTN(Integer{7}, a, Integer{256});
  EXPECT_EQ(a, (std::vector<Integer>{0, 3, 5, 7, 32767, -32768, -1}));
}

TEST_F(SortTest, BsortnCounts) {
  struct Row {
    Integer count;
    std::vector<Integer> result;
  };
  const std::vector<Integer> start = {5, 3, 9, 1};
  const Row rows[] = {
      {0, {5, 3, 9, 1}},
      {1, {5, 3, 9, 1}},
      {2, {3, 5, 9, 1}},
      {3, {3, 5, 9, 1}},
      {4, {1, 3, 5, 9}},
      // More than the array, or negative (read unsigned): the whole array.
      {5, {1, 3, 5, 9}},
      {-1, {1, 3, 5, 9}},
      {-32768, {1, 3, 5, 9}},
  };
  for (const auto& row : rows) {
    std::vector<Integer> block(8, 0x7777);
    std::copy(start.begin(), start.end(), block.begin() + 2);
    BSORTN(row.count, IntegerArray(block.data() + 2, 4), Integer{1});
    EXPECT_EQ(std::vector<Integer>(block.begin() + 2, block.begin() + 6), row.result) << row.count;
    EXPECT_EQ(block[0], 0x7777);
    EXPECT_EQ(block[1], 0x7777);
    EXPECT_EQ(block[6], 0x7777);
    EXPECT_EQ(block[7], 0x7777);
  }
  BSORTN(Integer{5}, IntegerArray{}, Integer{1});
}

TEST_F(SortTest, BsortnLeavesAnOrderedArrayAsItIs) {
  std::vector<Integer> a = {5, 3, 3, 1};
  BSORTN(Integer{4}, a, Integer{0});
  EXPECT_EQ(a, (std::vector<Integer>{5, 3, 3, 1}));
}

// The count and the switch are read before anything moves, though they may
// be elements of the array itself.
TEST_F(SortTest, BsortnWithItsCountInsideTheArray) {
  std::vector<Integer> a = {3, 9, 1};
  BSORTN(a[0], a, a[1]);
  EXPECT_EQ(a, (std::vector<Integer>{1, 3, 9}));
  std::vector<Integer> b = {0, 9, 1, 5};
  BSORTN(Integer{4}, b, b[0]);  // 0: descending, then the 0 moves
  EXPECT_EQ(b, (std::vector<Integer>{9, 5, 1, 0}));
}

TEST_F(SortTest, BsortnGivesTheBubbleSortOrderOnRandomArrays) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 600; ++round) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round < 500 ? 70 : 2000)(random);
    // Few distinct values give many duplicates; the full range gives
    // negative numbers throughout.
    const int spread = round % 3 == 0 ? 4 : 65535;
    std::uniform_int_distribution<int> value(-32768, -32768 + spread);
    std::vector<Integer> a(n);
    for (auto& x : a) x = static_cast<Integer>(round % 2 == 0 ? value(random) : value(random) + spread / 2);
    const auto count = static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n + 2)(random));
    for (Integer ascending : {Integer{0}, Integer{1}}) {
      std::vector<Integer> expected = a;
      bubbleIntegers(expected, std::min(count, n), ascending != 0);
      std::vector<Integer> got = a;
      BSORTN(static_cast<Integer>(count), got, ascending);
      ASSERT_EQ(got, expected) << "round " << round << " n " << n;
    }
  }
}

// The integer sort changes method by the length of the array and of each
// high byte's stretch. Bounds moved so that every method runs at every
// length: insertion alone, the two passes through the stack buffer, the
// stretches by high byte sorted by insertion, through the buffer, or by
// counting; and arrays of few values, of one high byte (one long stretch),
// and of anything.
TEST_F(SortTest, EveryIntegerPathGivesTheBubbleSortOrder) {
  const detail::sorting::IntegerTuning tunings[] = {
      {},         // as the routine runs
      {1, 0},     // stretches by high byte, each one counted
      {1, 8},     // stretches by high byte, the short ones through the buffer
      {4, 16},    // all three ways for the stretches
      {1, 1024},  // the two passes through the buffer
      {1, 4096},  // the two passes through the buffer up to its whole length
      {5000, 0},  // insertion alone
  };
  std::mt19937 random(20240602);
  for (int round = 0; round < 240; ++round) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round < 200 ? 80 : 3000)(random);
    std::vector<Integer> a(n);
    for (auto& x : a) {
      switch (round % 4) {
        case 0: x = static_cast<Integer>(random() % 5 - 2); break;                       // few values, both signs
        case 1: x = static_cast<Integer>(0x1200 | (random() & 0xFF)); break;             // one high byte
        case 2: x = static_cast<Integer>((random() & 0x8001) | 0x7F00); break;           // two high bytes, few low
        default: x = static_cast<Integer>(static_cast<std::uint16_t>(random())); break;  // anything
      }
    }
    shape(a, kShapes[(round / 4) % std::size(kShapes)], random, bubbleIntegers);
    for (bool ascending : {false, true}) {
      std::vector<Integer> expected = a;
      bubbleIntegers(expected, n, ascending);
      for (const auto& tuning : tunings) {
        std::vector<Integer> got = a;
        detail::sorting::sortIntegers(got.data(), n, ascending, tuning);
        ASSERT_EQ(got, expected) << "round " << round << " n " << n << " tuning " << tuning.insertionMaximum << ","
                                 << tuning.stageMaximum;
      }
    }
  }
}

// Inputs that push a quicksort to its worst: every path of the comparison
// sort that long strings fall back on, the heapsort among them, gives the
// same order.
TEST_F(SortTest, EveryPathOfTheComparisonSortGivesTheSameOrder) {
  std::mt19937 random(7);
  const auto patterns = [&random](std::size_t n) {
    std::vector<std::vector<Integer>> out(6, std::vector<Integer>(n));
    for (std::size_t i = 0; i < n; ++i) {
      out[0][i] = static_cast<Integer>(i);                       // ascending
      out[1][i] = static_cast<Integer>(n - i);                   // descending
      out[2][i] = 42;                                            // all equal
      out[3][i] = static_cast<Integer>(i % 2 == 0 ? i : n - i);  // organ pipe
      out[4][i] = static_cast<Integer>(random() % 3);            // three values
      out[5][i] = static_cast<Integer>(random());                // anything
    }
    return out;
  };
  for (std::size_t n : {17u, 18u, 33u, 100u, 257u, 1000u}) {
    for (auto& input : patterns(n)) {
      for (std::size_t depth : {std::size_t{0}, std::size_t{1}, std::size_t{3}, detail::sorting::depthLimit(n)}) {
        for (bool ascending : {false, true}) {
          std::vector<Integer> expected = input;
          bubbleIntegers(expected, n, ascending);
          std::vector<Integer> got = input;
          Integer* data = got.data();
          auto key = [data](std::size_t i) { return static_cast<std::uint16_t>(data[i]); };
          auto before = [&](std::size_t i, std::size_t j) { return ascending ? key(i) < key(j) : key(i) > key(j); };
          auto exchange = [data](std::size_t i, std::size_t j) { std::swap(data[i], data[j]); };
          detail::sorting::sortInPlace(n, before, exchange, depth);
          ASSERT_EQ(got, expected) << "n " << n << " depth " << depth;
        }
      }
    }
  }
}

// --- strings -------------------------------------------------------------------

TEST_F(SortTest, BsortsComparesSignedBytes) {
  const std::vector<std::string> texts = {"pear", "appl", "kiwi", "Zulu", "fig ", "\xE9tat"};
  EXPECT_EQ(sortedStrings(texts, 6, 1), (std::vector<std::string>{"\xE9tat", "Zulu", "appl", "fig ", "kiwi", "pear"}));
  EXPECT_EQ(sortedStrings(texts, 6, 0), (std::vector<std::string>{"pear", "kiwi", "fig ", "appl", "Zulu", "\xE9tat"}));
  EXPECT_EQ(sortedStrings({"\x7F", "\x80", std::string(1, '\0'), "\xFF"}, 4, 1),
            (std::vector<std::string>{"\x80", "\xFF", std::string(1, '\0'), "\x7F"}));
}

TEST_F(SortTest, BsortsEqualTextsStayAsTheyAre) {
  EXPECT_EQ(sortedStrings({"bb", "aa", "aa"}, 3, 0), (std::vector<std::string>{"bb", "aa", "aa"}));
  EXPECT_EQ(sortedStrings({"bb", "aa", "aa"}, 3, 1), (std::vector<std::string>{"aa", "aa", "bb"}));
}

TEST_F(SortTest, BsortsCounts) {
  const std::vector<std::string> texts = {"dd", "cc", "bb", "aa"};
  EXPECT_EQ(sortedStrings(texts, 0, 1), texts);
  EXPECT_EQ(sortedStrings(texts, 1, 1), texts);
  EXPECT_EQ(sortedStrings(texts, 2, 1), (std::vector<std::string>{"cc", "dd", "bb", "aa"}));
  EXPECT_EQ(sortedStrings(texts, 5, 1), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  EXPECT_EQ(sortedStrings(texts, -1, 1), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  BSORTS(Integer{3}, StringArray{}, Integer{1});
}

TEST_F(SortTest, BsortsOverTheFirstElementsLength) {
  // A first element of length 0: everything is equal, nothing moves.
  EXPECT_EQ(sortedStrings({"", "b", "a"}, 3, 1), (std::vector<std::string>{"", "b", "a"}));
  // Longer elements are compared and exchanged over their first L bytes;
  // what lies beyond stays where it is.
  EXPECT_EQ(sortedStrings({"b1", "a234", "c56"}, 3, 1), (std::vector<std::string>{"a2", "b134", "c56"}));
  EXPECT_EQ(sortedStrings({"b", "a9", "a8"}, 3, 1), (std::vector<std::string>{"a", "a9", "b8"}));
}

// An element shorter than the first cannot take the first's L bytes: the
// sort covers the elements before it, and it and those after it stay as
// they are. Nothing is lost and nothing is written past an element.
TEST_F(SortTest, BsortsStopsAtAnElementShorterThanTheFirst) {
  EXPECT_EQ(sortedStrings({"cc", "bb", "a", "aa"}, 4, 1), (std::vector<std::string>{"bb", "cc", "a", "aa"}));
  EXPECT_EQ(sortedStrings({"cc", "", "bb", "aa"}, 4, 1), (std::vector<std::string>{"cc", "", "bb", "aa"}));
  EXPECT_EQ(sortedStrings({"cc", "bb", "aa", "z"}, 4, 0), (std::vector<std::string>{"cc", "bb", "aa", "z"}));
  EXPECT_EQ(sortedStrings({"cc", "bb", "aa", "z"}, 4, 1), (std::vector<std::string>{"aa", "bb", "cc", "z"}));
}

// A caller's descriptors may share or overlap their texts, so that one
// exchange changes other elements too and no order is consistent. The sort
// must still end and reach no element past the count.
TEST_F(SortTest, BsortsOverSharedTextsStaysInsideTheArray) {
  const detail::sorting::StringTuning tunings[] = {{}, {2, 0, 8}, {2, 1024, 8}, {2, 1024, 0}};
  std::mt19937 random(12);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 17 + random() % 200;
    std::vector<char> block(24 + random() % 64);
    for (auto& c : block) c = static_cast<char>('a' + random() % 3);
    const std::size_t length = 1 + random() % 20;
    std::vector<String> elements(n);
    for (auto& e : elements) e = String(block.data() + random() % (block.size() - length + 1), length);
    const bool ascending = random() % 2 == 0;
    // Past the count the accessor counts the reach and answers with a text
    // that stops a scan, so that a fault shows as a count, not a hang.
    std::string stop(length, ascending ? '\x7F' : '\x80');
    std::size_t outside = 0;
    for (const auto& tuning : tunings) {
      detail::sorting::sortStrings(
          n, ascending,
          [&](std::size_t i) {
            if (i < n) return elements[i];
            ++outside;
            return String(stop.data(), stop.size());
          },
          tuning);
      ASSERT_EQ(outside, 0u) << "round " << round << " tuning " << tuning.radixMinimum << "," << tuning.plannedMaximum
                             << "," << tuning.radixLevels;
    }
    BSORTS(static_cast<Integer>(n), elements, Integer{ascending});
  }
}

// The string sort changes method by the length of each stretch and by how
// deep it has gone. Bounds moved so that every method runs at every
// length of array and of element: the final insertion alone, splits by
// plan, splits in rounds of exchanges, the comparison sort after one or
// no split; elements of 1 to 3 bytes, 4 to 7, and 8 or more (compared and
// moved a word at a time, the last word overlapping), and elements longer
// than the insertion's buffer, which are moved by exchanges. The splits
// are checked without the final insertion, which would mend their faults.
TEST_F(SortTest, EveryStringPathGivesTheBubbleSortOrder) {
  const detail::sorting::StringTuning tunings[] = {
      {},                      // as the routine runs
      {2, 0, 1000, false},     // splits in rounds alone
      {2, 1024, 1000, false},  // splits by plan alone
      {2, 1024, 1, false},     // one split, then comparisons
      {2, 0, 0, false},        // comparisons from the first byte
      {100000, 0, 8},          // the final insertion alone
  };
  std::mt19937 random(19900927);
  const std::string alphabet = std::string("aAzZ\x7F\x80\xE9\xFF ", 9) + std::string(1, '\0');
  const std::size_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 64, 300};
  for (int round = 0; round < 300; ++round) {
    const std::size_t length = lengths[static_cast<std::size_t>(round) % std::size(lengths)];
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round < 260 ? 90 : 1300)(random);
    // A small alphabet gives many equal texts and long common beginnings;
    // some texts share a long beginning outright.
    const std::size_t letters = round % 3 == 0 ? 2 : alphabet.size();
    const std::string common(length / 2, 'q');
    std::vector<std::string> texts(n);
    for (auto& t : texts) {
      const bool shared = round % 4 == 1 && random() % 2 == 0;
      for (std::size_t k = 0; k < length; ++k) {
        t.push_back(shared && k < common.size() ? common[k] : alphabet[random() % letters]);
      }
      if (random() % 5 == 0) t.push_back('~');  // a tail beyond L, which stays put
    }
    shape(texts, kShapes[(round / 4) % std::size(kShapes)], random, bubbleStrings);
    for (bool ascending : {false, true}) {
      std::vector<std::string> expected = texts;
      bubbleStrings(expected, n, ascending);
      for (const auto& tuning : tunings) {
        StringArrayVariable array(texts);
        const StringArray elements = array.array();
        detail::sorting::sortStrings(
            n, ascending, [elements](std::size_t i) { return elements[i]; }, tuning);
        ASSERT_EQ(array.texts(), expected)
            << "round " << round << " n " << n << " length " << length << " tuning " << tuning.radixMinimum << ","
            << tuning.plannedMaximum << "," << tuning.radixLevels << "," << tuning.finalInsertion;
        ASSERT_TRUE(array.guardsIntact());
      }
    }
  }
}

// Every length of text that the word-at-a-time comparison treats apart,
// against the byte-by-byte one, on texts that differ at every place.
TEST_F(SortTest, TextsCompareAsSignedBytesAtEveryLength) {
  std::mt19937 random(44);
  const std::string bytes = std::string("\x00\x01\x7E\x7F\x80\x81\xFE\xFF", 8);
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int round = 0; round < 200; ++round) {
      std::string a(length, ' ');
      for (auto& c : a) c = bytes[random() % bytes.size()];
      std::string b = a;
      if (length > 0 && round % 4 != 0) b[random() % length] = bytes[random() % bytes.size()];
      const int expected = signedCompare(a, b, length);
      EXPECT_EQ(detail::sorting::textLess(a.data(), b.data(), length), expected < 0) << length;
      EXPECT_EQ(detail::sorting::textLess(b.data(), a.data(), length), expected > 0) << length;
    }
  }
}

TEST_F(SortTest, BsortsGivesTheBubbleSortOrderOnRandomArrays) {
  std::mt19937 random(19900926);
  // A small alphabet gives many equal texts; it holds bytes on both sides
  // of 0x80 and both sides of the letter ranges.
  const std::string alphabet = std::string("aAzZ\x7F\x80\xE9\xFF ", 9) + std::string(1, '\0');
  for (int round = 0; round < 500; ++round) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round < 450 ? 60 : 600)(random);
    // Short texts, and texts long enough to be compared a word at a time.
    const std::size_t length = round % 5 == 0 ? std::uniform_int_distribution<std::size_t>(7, 25)(random)
                                              : std::uniform_int_distribution<std::size_t>(0, 4)(random);
    const std::size_t letters = round % 2 == 0 ? 3 : alphabet.size();
    std::vector<std::string> texts(n);
    for (auto& t : texts) {
      // Some elements carry a tail beyond L that must stay put.
      const std::size_t extra = random() % 4 == 0 ? random() % 3 : 0;
      for (std::size_t k = 0; k < length + extra; ++k) t.push_back(alphabet[random() % letters]);
    }
    const auto count = std::uniform_int_distribution<std::size_t>(0, n + 2)(random);
    for (Integer ascending : {Integer{0}, Integer{-1}}) {
      std::vector<std::string> expected = texts;
      bubbleStrings(expected, std::min(count, n), ascending != 0);
      ASSERT_EQ(sortedStrings(texts, static_cast<Integer>(count), ascending), expected) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace fieldbox
