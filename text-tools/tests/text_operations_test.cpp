// The window-free operations of the text tools: search, digit test, readout
// text and shortening.

#include <QtTest>
#include <random>
#include <string>

#include "amount_field.h"
#include "forms/testing/testing.h"
#include "text_search.h"

using forms::testing::FromQString;
using forms::testing::ToQString;

namespace {

const std::u32string kSentence =
    U"Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.";

std::u32string Times(std::size_t count, std::u32string_view piece) {
  std::u32string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The search's rules taken word for word: every place in turn.
std::int32_t ReferencePosition(std::u32string_view text, std::u32string_view search_text) {
  if (text.empty()) return 0;
  if (search_text.empty()) return 1;
  for (std::size_t p = 0; p + search_text.size() <= text.size(); ++p) {
    if (text.substr(p, search_text.size()) == search_text) return static_cast<std::int32_t>(p + 1);
  }
  return 0;
}

// Characters that agree in their low byte, 0x61, and one that does not.
constexpr std::u32string_view kLowByteTwins = U"a\u0161\U0001F461b";

}  // namespace

class TextOperationsTest : public QObject {
  Q_OBJECT

 private slots:
  void SearchPositionFollowsItsRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search_text");
    QTest::addColumn<int>("position");
    const QString sentence = ToQString(kSentence);
    QTest::newRow("Was") << sentence << "Was" << 1;
    QTest::newRow("was: case matters") << sentence << "was" << 0;
    QTest::newRow("es: the first of several") << sentence << "es" << 10;
    QTest::newRow("Es") << sentence << "Es" << 38;
    QTest::newRow("essen") << sentence << "essen" << 0;
    QTest::newRow("Bier") << sentence << "Bier" << 69;
    QTest::newRow("full stop, the last character") << sentence << "." << 73;
    QTest::newRow("a hit across a blank") << sentence << "schon Besseres" << 13;
    QTest::newRow("Wein") << sentence << "Wein" << 0;
    QTest::newRow("empty search text") << sentence << "" << 1;
    QTest::newRow("empty text, empty search") << ""
                                              << "" << 0;
    QTest::newRow("empty text") << ""
                                << "Was" << 0;
    QTest::newRow("search longer than text") << "Bier"
                                             << "Bier." << 0;
    QTest::newRow("umlaut is no plain letter") << "Bär"
                                               << "Bar" << 0;
    QTest::newRow("umlaut found exactly") << "Der Bär"
                                          << "Bär" << 5;
    QTest::newRow("CR LF counts two") << "ab\r\ncd"
                                      << "cd" << 5;
    QTest::newRow("search across a line break") << "ab\r\ncd"
                                                << "b\r\nc" << 2;
    QTest::newRow("overlapping candidates") << "aaab"
                                            << "aab" << 2;
    QTest::newRow("whole text") << "Bier"
                                << "Bier" << 1;
    // Characters that share their low byte are still different characters.
    QTest::newRow("U+0061 among its low-byte twins") << ToQString(U"\u0161\U0001F461a") << "a" << 3;
    QTest::newRow("only low-byte twins of the word")
        << ToQString(U"\u0161\U0001F461\u0161") << "a" << 0;
    QTest::newRow("a word of low-byte twins")
        << ToQString(U"a\u0161\U0001F461\u0161a") << ToQString(U"\u0161a") << 4;
    QTest::newRow("low-byte twins through several blocks")
        << ToQString(Times(100, U"\u0161\U0001F461") + U"a") << ToQString(U"\U0001F461a") << 200;
    QTest::newRow("no hit among many twins")
        << ToQString(Times(100, U"\u0161\U0001F461")) << ToQString(U"a\U0001F461") << 0;
    QTest::newRow("a character outside the BMP counts one")
        << ToQString(U"\U0001F37A Bier") << "Bier" << 3;
    QTest::newRow("a word outside the BMP") << ToQString(U"\U0001F37A x \U0001F37A\U0001F37A")
                                            << ToQString(U"\U0001F37A\U0001F37A") << 5;
    QTest::newRow("the word at the very end of a long text")
        << ToQString(Times(100, U"a ") + U"Bier") << "Bier" << 201;
    QTest::newRow("one character at the very end")
        << ToQString(Times(1000, U"a") + U"b") << "b" << 1001;
    QTest::newRow("repetitive word longer than the text") << "zzz"
                                                          << "zzzz" << 0;
    QTest::newRow("aaa...ab in aaa...ab")
        << ToQString(Times(1000, U"a") + U"b") << ToQString(Times(100, U"a") + U"b") << 901;
    QTest::newRow("aaa...aba in aaa...a")
        << ToQString(Times(3000, U"a")) << ToQString(Times(100, U"a") + U"b" + Times(100, U"a"))
        << 0;
    QTest::newRow("aaa...aba at the end of aaa...aba")
        << ToQString(Times(3000, U"a") + U"b" + Times(100, U"a"))
        << ToQString(Times(100, U"a") + U"b" + Times(100, U"a")) << 2901;
    QTest::newRow("a repeated word with one letter changed")
        << ToQString(Times(300, U"abcdefghij") + U"abcdefghik" + Times(50, U"abcdefghij"))
        << ToQString(Times(20, U"abcdefghij") + U"abcdefghik" + Times(20, U"abcdefghij")) << 2801;
    QTest::newRow("a repeated word that the text lacks")
        << ToQString(Times(3000, U"abcdefghij"))
        << ToQString(Times(50, U"abcdefghij") + U"x" + Times(50, U"abcdefghij")) << 0;
  }
  void SearchPositionFollowsItsRules() {
    QFETCH(QString, text);
    QFETCH(QString, search_text);
    QFETCH(int, position);
    QCOMPARE(SearchPosition(FromQString(text), FromQString(search_text)), position);
  }

  void SearchPositionFindsTheEndOfALongText() {
    std::u32string text(1'000'000, U'a');
    text += U"Bier";
    QCOMPARE(SearchPosition(text, U"Bier"), 1'000'001);
    QCOMPARE(SearchPosition(text, U"aaaaaaaaaaaaaaaaaaab"), 0);
  }

  // The longest search text a paste can give, which must answer at once.
  void SearchPositionTakesAMillionRepeatedCharacters() {
    const std::u32string word(1'048'576, U'z');
    QCOMPARE(SearchPosition(kSentence, word), 0);
    const std::u32string almost = std::u32string(1'048'575, U'z') + U"y";
    QCOMPARE(SearchPosition(almost + almost + word, word), 2'097'153);
    QCOMPARE(SearchPosition(almost + almost + almost, word), 0);
  }

  // Random texts over characters that share their low byte: short ones, so
  // that every length meets the end of a block, and long ones repeating a
  // random period with a few characters changed, so that the candidates'
  // comparisons outgrow the text and partial matches overlap.
  void SearchPositionAgreesWithTheRules() {
    std::mt19937 random(20261218);
    auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    auto twin = [&] { return kLowByteTwins[below(kLowByteTwins.size())]; };
    auto change_some = [&](std::u32string& text, std::size_t most) {
      for (std::size_t n = below(most + 1); n > 0 && !text.empty(); --n)
        text[below(text.size())] = twin();
    };
    for (int round = 0; round < 20'000; ++round) {
      const bool repetitive = round % 20 == 0;
      const std::size_t length = below(repetitive ? 2000 : 80);
      const std::size_t period = repetitive ? 1 + below(40) : length;
      std::u32string text;
      for (std::size_t i = 0; i < length; ++i)
        text.push_back(i < period ? twin() : text[i - period]);
      change_some(text, 3);
      std::u32string search_text;
      if (text.empty() || below(3) == 0) {
        for (std::size_t n = below(5); n > 0; --n) search_text.push_back(twin());
      } else {
        search_text = text.substr(below(text.size()), below(repetitive ? 300 : 8));
        change_some(search_text, 1);
      }
      QVERIFY2(SearchPosition(text, search_text) == ReferencePosition(text, search_text),
               qPrintable(QStringLiteral("round %1: text of %2, search text of %3")
                              .arg(round)
                              .arg(text.size())
                              .arg(search_text.size())));
    }
  }

  void IsAmountDigitTakesTheDigitsAlone() {
    for (int code = -32768; code <= 32767; ++code) {
      const bool digit = code >= '0' && code <= '9';
      QVERIFY2(IsAmountDigit(static_cast<std::int16_t>(code)) == digit,
               qPrintable(QString::number(code)));
    }
  }

  void LengthReadoutTextIsTheWholeMessage_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("8") << 8
                       << QString::fromUtf8(
                              "die Länge von Label1.caption\rwird ausgelesen sie ist \r >  8 <  "
                              "Buchstaben  lang. \rÜbergabe in Label1 nach Return.\r Auf die neue "
                              "Anzeige  achten !!");
    QTest::newRow("0") << 0
                       << QString::fromUtf8(
                              "die Länge von Label1.caption\rwird ausgelesen sie ist \r >  0 <  "
                              "Buchstaben  lang. \rÜbergabe in Label1 nach Return.\r Auf die neue "
                              "Anzeige  achten !!");
    QTest::newRow("1234567") << 1234567
                             << QString::fromUtf8(
                                    "die Länge von Label1.caption\rwird ausgelesen sie ist \r >  "
                                    "1234567 <  Buchstaben  lang. \rÜbergabe in Label1 nach "
                                    "Return.\r Auf die neue Anzeige  achten !!");
  }
  void LengthReadoutTextIsTheWholeMessage() {
    QFETCH(int, length);
    QFETCH(QString, expected);
    const std::u32string text = LengthReadoutText(length);
    QCOMPARE(ToQString(text), expected);
    QCOMPARE(text.size(), 145 + QString::number(length).size());
    QVERIFY(text.find(U'\n') == std::u32string::npos);
  }

  void ShortenedCaptionDropsTheLastTwo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start text") << "12345 DM" << 8 << "12345 ";
    QTest::newRow("one digit more") << "12345 DM1" << 9 << "12345 D";
    QTest::newRow("ten digits") << "0123456789" << 10 << "01234567";
    QTest::newRow("three digits") << "123" << 3 << "1";
    QTest::newRow("two digits") << "12" << 2 << "";
    QTest::newRow("one character") << "1" << 1 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("count past the text") << "12" << 9 << "12";
    QTest::newRow("negative count") << "12" << -5 << "";
  }
  void ShortenedCaptionDropsTheLastTwo() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(ToQString(ShortenedCaption(FromQString(text), count)), expected);
  }
};

QTEST_APPLESS_MAIN(TextOperationsTest)
#include "text_operations_test.moc"
