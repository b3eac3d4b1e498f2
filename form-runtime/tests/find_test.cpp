// The runtime's search, forms::Find, through every scan the processor can
// run: the portable one, SSE2 and AVX2. Each case runs with each scan, since
// every one must give the same first place.

#include "text/find.h"

#include <QtTest>
#include <random>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/text.h"

using forms::internal::FindScan;
using forms::internal::FindScans;
using forms::internal::FindWith;
using forms::testing::FromQString;
using forms::testing::ToQString;

// Each scan is run over a table of fixed cases, very long inputs and random texts, and its result
// is compared with a known place or with a plain reference search. The scans come from FindScans,
// so only those this processor can run are tried, and each becomes a row of test data. The
// declaration here lets a FindScan travel in such a row; it has to stand outside any namespace.
// Places count characters from 0, and kNone stands for no hit.
Q_DECLARE_METATYPE(forms::internal::FindScan)

namespace {

constexpr std::size_t kNone = std::u32string_view::npos;

std::u32string Times(std::size_t count, std::u32string_view piece) {
  std::u32string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The search's rule taken word for word: every place in turn.
std::size_t ReferencePlace(std::u32string_view text, std::u32string_view word) {
  // The sum keeps the test right when the word is longer than the text, where subtracting unsigned
  // sizes would wrap round. An empty word matches at 0 even in an empty text, since 0 + 0 <= 0.
  for (std::size_t p = 0; p + word.size() <= text.size(); ++p) {
    if (text.substr(p, word.size()) == word) return p;
  }
  return kNone;
}

const char* NameOf(FindScan scan) {
  switch (scan) {
    case FindScan::kPortable:
      return "portable";
    case FindScan::kSse2:
      return "SSE2";
    case FindScan::kAvx2:
      return "AVX2";
  }
  return "?";
}

// A column of the scans, one row for each scan and case.
void AddScanColumn() { QTest::addColumn<FindScan>("scan"); }

// Characters that agree in their low byte, 0x61, and one that does not.
constexpr std::u32string_view kLowByteTwins = U"a\u0161\U0001F461b";

// The place is the index of the first hit in characters, or kNone if there is none.
struct Case {
  const char* name;
  std::u32string text;
  std::u32string word;
  std::size_t place;
};

// The computed places follow from the lengths. The hundred pairs of twins fill 0 to 199, so a word
// made of the last twin and the a behind it starts at 199. A thousand a's and a b make 1001
// characters, and the word of 101 ends with them, so it starts at 900. The changed block starts at
// 3000 and the word has 200 characters before its own changed block, which gives 2800.
std::vector<Case> Cases() {
  return {
      {"at the start", U"Was gibt es", U"Was", 0},
      {"case matters", U"Was gibt es", U"was", kNone},
      {"the first of several", U"es gibt es", U"es", 0},
      {"empty word", U"Bier", U"", 0},
      {"empty word in an empty text", U"", U"", 0},
      {"empty text", U"", U"Was", kNone},
      {"word longer than the text", U"Bier", U"Bier.", kNone},
      {"whole text", U"Bier", U"Bier", 0},
      {"overlapping candidates", U"aaab", U"aab", 1},
      {"U+0061 among its low-byte twins", U"\u0161\U0001F461a", U"a", 2},
      {"only low-byte twins of the word", U"\u0161\U0001F461\u0161", U"a", kNone},
      {"a word of low-byte twins", U"a\u0161\U0001F461\u0161a", U"\u0161a", 3},
      {"low-byte twins through several blocks", Times(100, U"\u0161\U0001F461") + U"a",
       U"\U0001F461a", 199},
      {"no hit among many twins", Times(100, U"\u0161\U0001F461"), U"a\U0001F461", kNone},
      {"a character outside the BMP counts one", U"\U0001F37A Bier", U"Bier", 2},
      {"a word outside the BMP", U"\U0001F37A x \U0001F37A\U0001F37A", U"\U0001F37A\U0001F37A", 4},
      {"the word at the very end of a long text", Times(100, U"a ") + U"Bier", U"Bier", 200},
      {"one character at the very end", Times(1000, U"a") + U"b", U"b", 1000},
      {"repetitive word longer than the text", U"zzz", U"zzzz", kNone},
      {"aaa...ab in aaa...ab", Times(1000, U"a") + U"b", Times(100, U"a") + U"b", 900},
      {"aaa...aba in aaa...a", Times(3000, U"a"), Times(100, U"a") + U"b" + Times(100, U"a"),
       kNone},
      {"aaa...aba at the end of aaa...aba", Times(3000, U"a") + U"b" + Times(100, U"a"),
       Times(100, U"a") + U"b" + Times(100, U"a"), 2900},
      {"a repeated word with one letter changed",
       Times(300, U"abcdefghij") + U"abcdefghik" + Times(50, U"abcdefghij"),
       Times(20, U"abcdefghij") + U"abcdefghik" + Times(20, U"abcdefghij"), 2800},
      {"a repeated word that the text lacks", Times(3000, U"abcdefghij"),
       Times(50, U"abcdefghij") + U"x" + Times(50, U"abcdefghij"), kNone},
  };
}

}  // namespace

class FindTest : public QObject {
  Q_OBJECT

 private slots:
  void findFollowsItsRules_data() {
    AddScanColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qlonglong>("place");  // -1: none.
    for (FindScan scan : FindScans()) {
      for (const Case& row : Cases()) {
        // The row name joins scan and case, so a failure tells which scan went wrong.
        QTest::addRow("%s, %s", NameOf(scan), row.name)
            << scan << ToQString(row.text) << ToQString(row.word)
            << (row.place == kNone ? qlonglong{-1} : static_cast<qlonglong>(row.place));
      }
    }
  }
  void findFollowsItsRules() {
    QFETCH(FindScan, scan);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(qlonglong, place);
    const std::size_t found = FindWith(scan, FromQString(text), FromQString(word));
    QCOMPARE(found == kNone ? qlonglong{-1} : static_cast<qlonglong>(found), place);
  }

  void findTakesTheFastestScan() {
    // Fifty times "ab" puts the word at 100.
    const std::u32string text = Times(50, U"ab") + U"Bier";
    QCOMPARE(forms::Find(text, U"Bier"), std::size_t{100});
    QCOMPARE(forms::Find(text, U"Wein"), kNone);
    // This relies on FindScans listing the fastest scan last.
    QVERIFY(FindScans().back() == forms::internal::FastestFindScan());
  }

  void findReachesTheEndOfALongText_data() { AddScans(); }
  void findReachesTheEndOfALongText() {
    QFETCH(FindScan, scan);
    std::u32string text(1'000'000, U'a');
    text += U"Bier";
    QCOMPARE(FindWith(scan, text, U"Bier"), std::size_t{1'000'000});
    // The text has no small b, so each place in the long run of a's begins to match and then
    // fails.
    QCOMPARE(FindWith(scan, text, U"aaaaaaaaaaaaaaaaaaab"), kNone);
  }

  // The longest search text a paste can give, which must answer at once.
  void findTakesAMillionRepeatedCharacters_data() { AddScans(); }
  void findTakesAMillionRepeatedCharacters() {
    QFETCH(FindScan, scan);
    const std::u32string word(1'048'576, U'z');
    QCOMPARE(FindWith(scan, U"Was gibt es schon Besseres als gutes Essen", word), kNone);
    // This piece is exactly as long as the word and differs only in its last character, so a
    // comparison from the front fails as late as it can.
    const std::u32string almost = std::u32string(1'048'575, U'z') + U"y";
    // The two near misses take 2 * 1,048,576 = 2,097,152 characters, and the word starts right
    // behind them. With three near misses no run of z is longer than 1,048,575, one too short.
    QCOMPARE(FindWith(scan, almost + almost + word, word), std::size_t{2'097'152});
    QCOMPARE(FindWith(scan, almost + almost + almost, word), kNone);
  }

  // Random texts over characters that share their low byte: short ones, so
  // that every length meets the end of a block, and long ones repeating a
  // random period with a few characters changed, so that the candidates'
  // comparisons outgrow the text and partial matches overlap.
  void findAgreesWithTheRule_data() { AddScans(); }
  void findAgreesWithTheRule() {
    QFETCH(FindScan, scan);
    // The fixed seed gives the same texts on each run and for each scan, so a failing round can be
    // repeated.
    std::mt19937 random(20261218);
    // Gives 0 to bound - 1. The bound must not be 0, which is why an empty text is ruled out
    // before its size is passed.
    auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    auto twin = [&] { return kLowByteTwins[below(kLowByteTwins.size())]; };
    // Replaces up to the given number of characters, perhaps none. A place may be drawn twice or
    // get the character it already had.
    auto change_some = [&](std::u32string& text, std::size_t most) {
      for (std::size_t n = below(most + 1); n > 0 && !text.empty(); --n)
        text[below(text.size())] = twin();
    };
    for (int round = 0; round < 20'000; ++round) {
      // One round in twenty is a long repetitive text, 1,000 of the 20,000.
      const bool repetitive = round % 20 == 0;
      const std::size_t length = below(repetitive ? 2000 : 80);
      // In a short round the period is the whole length, so each character is drawn afresh. In a
      // repetitive one the first 1 to 40 are drawn and the rest copy the character one period
      // back.
      const std::size_t period = repetitive ? 1 + below(40) : length;
      std::u32string text;
      for (std::size_t i = 0; i < length; ++i)
        text.push_back(i < period ? twin() : text[i - period]);
      change_some(text, 3);
      std::u32string word;
      // About a third of the words are drawn freely, with 0 to 4 characters, so empty words occur
      // too. The test for an empty text comes first and also keeps the other branch from drawing a
      // start in it.
      if (text.empty() || below(3) == 0) {
        for (std::size_t n = below(5); n > 0; --n) word.push_back(twin());
      } else {
        // The word is cut from the text, so it often has a hit. Near the end substr gives fewer
        // characters than asked for. Changing at most one character then makes near misses.
        word = text.substr(below(text.size()), below(repetitive ? 300 : 8));
        change_some(word, 1);
      }
      QVERIFY2(FindWith(scan, text, word) == ReferencePlace(text, word),
               qPrintable(QStringLiteral("round %1: text of %2, word of %3")
                              .arg(round)
                              .arg(text.size())
                              .arg(word.size())));
    }
  }

  void lenCountsCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("CR LF counts two") << "ab\r\ncd" << 6;
    // The beer mug, the space and four letters make 6, though the QString holds 7 units.
    QTest::newRow("a character outside the BMP counts one") << ToQString(U"\U0001F37A Bier") << 6;
  }
  void lenCountsCharacters() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(forms::Len(FromQString(text)), length);
  }

 private:
  // One row for each scan the processor can run.
  static void AddScans() {
    // The column has to exist before a row is added to it.
    AddScanColumn();
    for (FindScan scan : FindScans()) QTest::newRow(NameOf(scan)) << scan;
  }
};

// The tests touch only strings, so they run without an application object.
QTEST_APPLESS_MAIN(FindTest)
#include "find_test.moc"
