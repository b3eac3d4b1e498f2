// The window-free operations of the text tools: search, digit test, readout
// text and shortening. The search's scans are the runtime's and tested there.

#include <QtTest>
#include <string>

#include "amount_field.h"
#include "forms/testing/testing.h"
#include "text_search.h"

using forms::testing::FromQString;
using forms::testing::ToQString;

namespace {

// The expected positions are counted by hand in these 73 characters: "es" stands at 10, "Essen" at
// 38, "Bier" at 69 and the full stop at 73. Changing a letter moves every later position in the
// rows below.
const std::u32string kSentence =
    U"Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.";

}  // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row.
// QFETCH finds a column by its name and type, so a renamed or retyped column must change in both
// slots.
class TextOperationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Positions count from 1, which leaves 0 free to mean no hit. An empty search text hits at 1,
  // but in an empty text it gives 0, as there is no first character to stand on.
  void searchPositionFollowsItsRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search_text");
    QTest::addColumn<int>("position");
    const QString sentence = ToQString(kSentence);
    QTest::newRow("Was") << sentence << "Was" << 1;
    QTest::newRow("was: case matters") << sentence << "was" << 0;
    // "es" also ends "Besseres" and "gutes" further on; the hit must be the word at 10.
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
    // a and b are 1 and 2, CR is 3 and LF is 4, so c stands at 5. Counting the break as one
    // character would give 4.
    QTest::newRow("CR LF counts two") << "ab\r\ncd"
                                      << "cd" << 5;
    QTest::newRow("search across a line break") << "ab\r\ncd"
                                                << "b\r\nc" << 2;
    QTest::newRow("whole text") << "Bier"
                                << "Bier" << 1;
    // The QString holds this character as two UTF-16 units, but the search runs on UTF-32, where
    // it is one: character 1, blank 2, "Bier" at 3.
    QTest::newRow("a character outside the BMP counts one")
        << ToQString(U"\U0001F37A Bier") << "Bier" << 3;
    // One hundred times two characters fill positions 1 to 200, so the word starts at 201 and ends
    // with the text.
    QTest::newRow("the word at the very end of a long text")
        << QStringLiteral("a ").repeated(100) + "Bier"
        << "Bier" << 201;
  }
  void searchPositionFollowsItsRules() {
    QFETCH(QString, text);
    QFETCH(QString, search_text);
    QFETCH(int, position);
    QCOMPARE(SearchPosition(FromQString(text), FromQString(search_text)), position);
  }

  void isAmountDigitTakesTheDigitsAlone() {
    // Covers the whole range of the 16-bit parameter, negative codes included. The counter is an
    // int because a 16-bit one could not get past 32767 to end the loop.
    for (int code = -32768; code <= 32767; ++code) {
      const bool digit = code >= '0' && code <= '9';
      QVERIFY2(IsAmountDigit(static_cast<std::int16_t>(code)) == digit,
               qPrintable(QString::number(code)));
    }
  }

  void lengthReadoutTextIsTheWholeMessage_data() {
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
  void lengthReadoutTextIsTheWholeMessage() {
    QFETCH(int, length);
    QFETCH(QString, expected);
    const std::u32string text = LengthReadoutText(length);
    QCOMPARE(ToQString(text), expected);
    // The fixed wording has 145 characters and the number adds its digits: 146 for 8 and for 0,
    // 152 for 1234567. No padding or digit grouping may creep in.
    QCOMPARE(text.size(), 145 + QString::number(length).size());
    // The message breaks its lines with CR alone.
    QVERIFY(text.find(U'\n') == std::u32string::npos);
  }

  // The count comes from the caller and need not match the text: the result is the first count - 2
  // characters. For "12345 DM" and 8 that is 6 characters, "12345 " with its blank.
  void shortenedCaptionDropsTheLastTwo_data() {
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
    // 9 - 2 asks for 7 characters of a text that has 2, and the whole text comes back. A count
    // below 2, such as 1 or -5, gives an empty text instead of an error.
    QTest::newRow("count past the text") << "12" << 9 << "12";
    QTest::newRow("negative count") << "12" << -5 << "";
  }
  void shortenedCaptionDropsTheLastTwo() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(ToQString(ShortenedCaption(FromQString(text), count)), expected);
  }
};

// Runs without an application object, which is enough as long as no test here creates a widget.
QTEST_APPLESS_MAIN(TextOperationsTest)
#include "text_operations_test.moc"
