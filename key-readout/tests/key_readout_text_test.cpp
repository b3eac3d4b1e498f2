// KeyReadoutText over every character code, against a Windows-1252 table of
// its own, and the worked examples as literals.

#include "key_readout_text.h"

#include <QtTest>
#include <map>
#include <string>

#include "forms/testing/testing.h"

using forms::testing::ToQString;

namespace {

// The characters where Windows-1252 is not Latin-1. Every code missing here
// stands for the character of the same number.
const std::map<int, char32_t>& Windows1252Departures() {
  // Built on the first call and never deleted, so later calls share one map and no destructor runs
  // at exit.
  static const auto* departures = new std::map<int, char32_t>{
      {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
      {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
      {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019},
      {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
      {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
      {0x9E, 0x017E}, {0x9F, 0x0178},
  };
  return *departures;
}

// Looks the code up and falls back to its own number: 0x80 gives U+20AC, while 0x41 and the
// unlisted 0x81 come back unchanged.
char32_t ReferenceCharacter(int code) {
  const auto it = Windows1252Departures().find(code);
  return it != Windows1252Departures().end() ? it->second : static_cast<char32_t>(code);
}

}  // namespace

class KeyReadoutTextTest : public QObject {
  Q_OBJECT

 private slots:
  void everyCodeNamesItsCharacter() {
    for (int code = 0; code <= 255; ++code) {
      const std::u32string text = KeyReadoutText(code);
      const QByteArray where = QByteArray("code ") + QByteArray::number(code);
      // Six characters before, one for the code and nine after make 16. A failed check leaves the
      // function, so the indexing below never runs on a shorter text.
      QVERIFY2(text.size() == 16, where);
      QVERIFY2(text.substr(0, 6) == U"Taste ", where);
      QVERIFY2(text[6] == ReferenceCharacter(code), where);
      QVERIFY2(text.substr(7) == U" Gedrückt", where);
    }
  }

  void workedExamples_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("a") << 97 << QStringLiteral("Taste a Gedrückt");
    QTest::newRow("A") << 65 << QStringLiteral("Taste A Gedrückt");
    QTest::newRow("7") << 55 << QStringLiteral("Taste 7 Gedrückt");
    QTest::newRow("ü") << 252 << QStringLiteral("Taste ü Gedrückt");
    // Three blanks in a row: the one after "Taste", the character itself and the one before
    // "Gedrückt".
    QTest::newRow("blank") << 32 << QStringLiteral("Taste   Gedrückt");
    QTest::newRow("CR") << 13 << QStringLiteral("Taste \r Gedrückt");
    QTest::newRow("euro") << 128 << QStringLiteral("Taste € Gedrückt");
    QTest::newRow("Y diaeresis") << 159 << QStringLiteral("Taste Ÿ Gedrückt");
    QTest::newRow("backspace") << 8 << QStringLiteral("Taste \b Gedrückt");
    // A hex escape takes in every hex digit that follows, so the blank after 1b is what ends it.
    QTest::newRow("escape") << 27 << QStringLiteral("Taste \x1b Gedrückt");
    QTest::newRow("open code 0x81") << 0x81 << QStringLiteral("Taste \u0081 Gedrückt");
  }

  void workedExamples() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ToQString(KeyReadoutText(code)), text);
  }

  void umlautOfTheCodeEqualsTheFixedOne() {
    const std::u32string text = KeyReadoutText(252);
    // Index 6 is the character made from the code; index 12 is the ü in "Gedrückt", after the
    // blank at 7 and G, e, d, r at 8 to 11.
    QCOMPARE(text[6], text[12]);
  }
};

// No application object is created, as these tests only compare strings.
QTEST_APPLESS_MAIN(KeyReadoutTextTest)
#include "key_readout_text_test.moc"
