// The mapping from key presses to typed characters and back, as plain values:
// which keys type which characters, which of those go into a text box, and
// the key that stands for a character a handler changed.

#include "text/key_mapping.h"

#include <QtTest>
#include <optional>
#include <string>

using forms::internal::InsertedByKeys;
using forms::internal::KeyOf;
using forms::internal::TypedText;
using forms::internal::TypesWithModifier;

namespace {

QString Shown(const std::optional<std::u32string>& typed) {
  if (!typed) return QStringLiteral("(none)");
  QStringList codes;
  for (char32_t c : *typed) codes << QString::number(c, 16);
  return codes.join(u' ');
}

// Goes through toUcs4 so that each element is a whole code point, where QString would hold a
// surrogate pair for characters above U+FFFF.
std::u32string U32(const QString& text) {
  const QList<uint> units = text.toUcs4();
  return std::u32string(units.begin(), units.end());
}

}  // namespace

// Qt Test runs each private slot once per row of the slot with the same name plus "_data", or just
// once where there is no such slot.
class KeyMappingTest : public QObject {
  Q_OBJECT

 private slots:
  // Where "types" is false, TypedText must return nullopt, and the "typed" column is not used.
  void keysTypeCharacters_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("types");
    QTest::addColumn<QString>("typed");
    // An int, like the casts in the rows, because a value streamed into a row must have the type
    // declared for its column.
    const int none = Qt::NoModifier;
    // clang-format off
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << true << "a";
    QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << true << "A";
    QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << true << "5";
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << none << "ä" << true << "ä";
    QTest::newRow("euro sign") << int(Qt::Key_unknown) << none << "€" << true << "€";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << true << " ";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << true << "\b";
    // The key alone is enough here: the result is "\b" even though the event brings no text.
    QTest::newRow("Backspace without text") << int(Qt::Key_Backspace) << none << "" << true << "\b";
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << true << "\r";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << none << "\r" << true << "\r";
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "\r" << true << "\r";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << true << "\x1b";
    // Ctrl with a letter gives the control code, the letter's code minus 0x40: 'A' is 0x41, so
    // 0x01. The text may be empty, as here, or already hold the code, as for Ctrl+V (0x56 to
    // 0x16).
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << true << "\x01";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << true << "\x16";
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << true << "\x1a";
    // Having text does not mean that a key types: with Ctrl on a digit, or with Alt or Meta, the
    // text is dropped and the result is nullopt.
    QTest::newRow("Ctrl+digit") << int(Qt::Key_1) << int(Qt::ControlModifier) << "1" << false << "";
    QTest::newRow("Alt+letter") << int(Qt::Key_A) << int(Qt::AltModifier) << "a" << false << "";
    QTest::newRow("Meta+letter") << int(Qt::Key_A) << int(Qt::MetaModifier) << "a" << false << "";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << false << "";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << false << "";
    // Like Tab, Delete brings a control character as its text and still types nothing.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << false << "";
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << "" << false << "";
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "" << false << "";
    // With an unknown key only the text can decide, and control characters in it, U+0085 here and
    // DEL below, are refused.
    QTest::newRow("C1 control text") << int(Qt::Key_unknown) << none << "\u0085" << false << "";
    QTest::newRow("DEL text") << int(Qt::Key_unknown) << none << "\x7f" << false << "";
    // One press may type several code points; both must come back, in order.
    QTest::newRow("composed text") << int(Qt::Key_unknown) << none << "e\u0301" << true << "e\u0301";
    // clang-format on
  }
  void keysTypeCharacters() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, types);
    QFETCH(QString, typed);
    const std::optional<std::u32string> result =
        TypedText(key, Qt::KeyboardModifiers(modifiers), U32(text));
    const std::optional<std::u32string> expected =
        types ? std::optional<std::u32string>(U32(typed)) : std::nullopt;
    // Compared through Shown, which keeps "types nothing" apart from "types an empty string".
    QCOMPARE(Shown(result), Shown(expected));
  }

  // The input has the form TypedText returns; of the control characters in these rows, only "\r"
  // is kept.
  void onlyPrintableCharactersAndBreaksGoIn_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("printable") << "aZ 9ä€"
                               << "aZ 9ä€";
    QTest::newRow("Enter") << "\r"
                           << "\r";
    QTest::newRow("Backspace") << "\b"
                               << "";
    QTest::newRow("Escape") << "\x1b"
                            << "";
    QTest::newRow("Ctrl+letters") << "\x01\x16\x1a"
                                  << "";
    QTest::newRow("DEL") << "\x7f"
                         << "";
    // The Backspace is dropped and not applied: the "a" before it stays, giving 61 62 d 63.
    QTest::newRow("mixed") << "a\bb\rc\x1b"
                           << "ab\rc";
  }
  void onlyPrintableCharactersAndBreaksGoIn() {
    QFETCH(QString, typed);
    QFETCH(QString, inserted);
    QCOMPARE(Shown(InsertedByKeys(U32(typed))), Shown(U32(inserted)));
  }

  // True is expected when Ctrl, Alt or Meta is held and there is text; Shift and GroupSwitch alone
  // do not count.
  void modifiersThatTypeNoTextOfTheirOwn_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("without_text");
    // clang-format off
    QTest::newRow("plain letter") << int(Qt::NoModifier) << "a" << false;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << "A" << false;
    QTest::newRow("AltGr comes as plain text") << int(Qt::GroupSwitchModifier) << "@" << false;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << "\x01" << true;
    QTest::newRow("Alt") << int(Qt::AltModifier) << "a" << true;
    QTest::newRow("Alt+Shift") << int(Qt::AltModifier | Qt::ShiftModifier) << "X" << true;
    QTest::newRow("Super") << int(Qt::MetaModifier) << "b" << true;
    // The modifier is not enough by itself: with empty text the answer is false.
    QTest::newRow("Alt without text") << int(Qt::AltModifier) << "" << false;
    // clang-format on
  }
  void modifiersThatTypeNoTextOfTheirOwn() {
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, without_text);
    QCOMPARE(TypesWithModifier(Qt::KeyboardModifiers(modifiers), U32(text)), without_text);
  }

  // Every character whose key a handler's changed code can name types that
  // character again; the others have no key.
  void keyOfTypesTheCharacterBack() {
    for (char32_t c = 0; c < 0x100; ++c) {
      const int key = KeyOf(c);
      // Tab, line feed and DEL are among the characters counted as having no key.
      const bool has_key = c == U'\b' || c == U'\r' || c == 0x1b || (c >= 0x20 && c < 0x7F);
      if (!has_key) {
        // Key_unknown is required only from 0x80 up; for the other control characters and DEL no
        // particular result is fixed.
        if (c >= 0x80) QCOMPARE(key, int(Qt::Key_unknown));
        continue;
      }
      QVERIFY2(key != Qt::Key_unknown, qPrintable(QString::number(c, 16)));
      const std::u32string text(1, c);
      // The text is passed along because the key does not carry the case: 'a' and 'A' share Key_A,
      // and no Shift is given.
      QCOMPARE(Shown(TypedText(key, Qt::NoModifier, text)), Shown(text));
    }
    QCOMPARE(KeyOf(U'a'), int(Qt::Key_A));
    QCOMPARE(KeyOf(U'z'), int(Qt::Key_Z));
    QCOMPARE(KeyOf(U'A'), int(Qt::Key_A));
    // Lies beyond the loop's range, which ends at 0xFF.
    QCOMPARE(KeyOf(U'\u20AC'), int(Qt::Key_unknown));
  }
};

// No application object is created, which is enough because the tests handle only plain values.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(KeyMappingTest)
#include "key_mapping_test.moc"
