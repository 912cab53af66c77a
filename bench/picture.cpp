// MERGEPICTURE and STRIPPICTURE with the telephone and the date templates
// against the same transformation written by hand for that picture. Each
// iteration first puts the same input back, for all (BM_InputOnly is that
// alone); the hand-written peers are functions of their own, called as the
// routines are.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "fieldbox/fieldbox.hpp"
#include "picture/apply_runs.hpp"

namespace {

using fieldbox::Integer;

std::string compile(std::string picture) {
  Integer length = 0;
  Integer error = 0;
  fieldbox::MAKEPICTURE(fieldbox::String(picture.data(), picture.size()), length, error);
  return picture.substr(0, static_cast<std::size_t>(length));
}

struct Picture {
  std::string fieldTemplate;
  std::string raw;       // the raw form with room for the literals
  std::string laidOut;   // the laid-out form
  std::string stripped;  // what STRIPPICTURE leaves of the laid-out form
  Integer strippedLength;
};

const Picture kTelephone{compile(" (999) 999-9999"), "5551234567    ", "(555) 123-4567", "55512345677777", 10};
const Picture kDate{compile(" 99/99/99"), "123199  ", "12/31/99", "12319999", 6};

// --- by hand ---------------------------------------------------------------------

__attribute__((noinline)) void mergeTelephone(char* d) {
  char t[14];
  t[0] = '(';
  std::memcpy(t + 1, d, 3);
  t[4] = ')';
  t[5] = ' ';
  std::memcpy(t + 6, d + 3, 3);
  t[9] = '-';
  std::memcpy(t + 10, d + 6, 4);
  std::memcpy(d, t, sizeof t);
}

// The raw ten digits, then four copies of the last character, as the
// routine leaves them.
__attribute__((noinline)) Integer stripTelephone(char* d) {
  const char last = d[13];
  char t[10];
  std::memcpy(t, d + 1, 3);
  std::memcpy(t + 3, d + 6, 3);
  std::memcpy(t + 6, d + 10, 4);
  std::memcpy(d, t, sizeof t);
  std::memset(d + 10, last, 4);
  return 10;
}

__attribute__((noinline)) void mergeDate(char* d) {
  char t[8];
  std::memcpy(t, d, 2);
  t[2] = '/';
  std::memcpy(t + 3, d + 2, 2);
  t[5] = '/';
  std::memcpy(t + 6, d + 4, 2);
  std::memcpy(d, t, sizeof t);
}

__attribute__((noinline)) Integer stripDate(char* d) {
  const char last = d[7];
  char t[6];
  std::memcpy(t, d, 2);
  std::memcpy(t + 2, d + 3, 2);
  std::memcpy(t + 4, d + 6, 2);
  std::memcpy(d, t, sizeof t);
  std::memset(d + 6, last, 2);
  return 6;
}

// --- the routines and the peers ----------------------------------------------------

void BM_MERGEPICTURE(benchmark::State& state, const Picture* picture) {
  std::string work = picture->raw;
  const fieldbox::ConstString fieldTemplate(picture->fieldTemplate.data(), picture->fieldTemplate.size());
  for (auto _ : state) {
    std::memcpy(work.data(), picture->raw.data(), work.size());
    fieldbox::MERGEPICTURE(fieldbox::String(work.data(), work.size()), fieldTemplate);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  if (work != picture->laidOut) state.SkipWithError("MERGEPICTURE gave another layout");
}

void BM_MergeByHand(benchmark::State& state, const Picture* picture, void (*merge)(char*)) {
  std::string work = picture->raw;
  for (auto _ : state) {
    std::memcpy(work.data(), picture->raw.data(), work.size());
    merge(work.data());
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  if (work != picture->laidOut) state.SkipWithError("the hand-written merge gave another layout");
}

void BM_STRIPPICTURE(benchmark::State& state, const Picture* picture) {
  std::string work = picture->laidOut;
  const fieldbox::ConstString fieldTemplate(picture->fieldTemplate.data(), picture->fieldTemplate.size());
  Integer length = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), picture->laidOut.data(), work.size());
    fieldbox::STRIPPICTURE(fieldbox::String(work.data(), work.size()), fieldTemplate, length);
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  if (work != picture->stripped || length != picture->strippedLength) {
    state.SkipWithError("STRIPPICTURE gave another text");
  }
}

void BM_StripByHand(benchmark::State& state, const Picture* picture, Integer (*strip)(char*)) {
  std::string work = picture->laidOut;
  Integer length = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), picture->laidOut.data(), work.size());
    length = strip(work.data());
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  if (work != picture->stripped || length != picture->strippedLength) {
    state.SkipWithError("the hand-written strip gave another text");
  }
}

// The routines' way for long strings, and for every string where the
// processor cannot compress and expand bytes: item by item.
void BM_MergeItems(benchmark::State& state, const Picture* picture) {
  std::string work = picture->raw;
  const fieldbox::ConstString body(picture->fieldTemplate.data() + 1, picture->fieldTemplate.size() - 1);
  for (auto _ : state) {
    std::memcpy(work.data(), picture->raw.data(), work.size());
    fieldbox::detail::picture::mergeItems(work.data(), work.size(), body);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  if (work != picture->laidOut) state.SkipWithError("the merge item by item gave another layout");
}

void BM_StripItems(benchmark::State& state, const Picture* picture) {
  std::string work = picture->laidOut;
  const fieldbox::ConstString body(picture->fieldTemplate.data() + 1, picture->fieldTemplate.size() - 1);
  std::size_t length = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), picture->laidOut.data(), work.size());
    length = fieldbox::detail::picture::stripItems(work.data(), work.size(), body);
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  if (work != picture->stripped) state.SkipWithError("the strip item by item gave another text");
}

// What every iteration above spends on putting its input back, for a
// reading of the others without it.
void BM_InputOnly(benchmark::State& state, const Picture* picture) {
  std::string work = picture->raw;
  for (auto _ : state) {
    std::memcpy(work.data(), picture->raw.data(), work.size());
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_MERGEPICTURE, telephone, &kTelephone);
BENCHMARK_CAPTURE(BM_MergeByHand, telephone, &kTelephone, mergeTelephone);
BENCHMARK_CAPTURE(BM_MERGEPICTURE, date, &kDate);
BENCHMARK_CAPTURE(BM_MergeByHand, date, &kDate, mergeDate);
BENCHMARK_CAPTURE(BM_STRIPPICTURE, telephone, &kTelephone);
BENCHMARK_CAPTURE(BM_StripByHand, telephone, &kTelephone, stripTelephone);
BENCHMARK_CAPTURE(BM_STRIPPICTURE, date, &kDate);
BENCHMARK_CAPTURE(BM_StripByHand, date, &kDate, stripDate);
BENCHMARK_CAPTURE(BM_MergeItems, telephone, &kTelephone);
BENCHMARK_CAPTURE(BM_MergeItems, date, &kDate);
BENCHMARK_CAPTURE(BM_StripItems, telephone, &kTelephone);
BENCHMARK_CAPTURE(BM_StripItems, date, &kDate);
BENCHMARK_CAPTURE(BM_InputOnly, telephone, &kTelephone);
BENCHMARK_CAPTURE(BM_InputOnly, date, &kDate);

}  // namespace

BENCHMARK_MAIN();
