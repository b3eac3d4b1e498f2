// The runtime's window-free operations: character codes, twips, line breaks,
// the MaxLength rule, pictures and the icon file.

#include "forms/text.h"

#include <sys/mman.h>  // memfd_create, mmap
#include <unistd.h>    // ftruncate

#include <QtTest>
#include <algorithm>  // std::fill_n
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/picture.h"
#include "forms/testing/window_fixture.h"
#include "text/qt_text.h"
#include "text/runtime_text.h"

// Lets QTest::addColumn and QFETCH carry this string type through QVariant. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::u32string)

using forms::testing::LittleEndian;

namespace {

// The runtime's character count of the toolkit text before `editor_position`,
// walked over the whole text.
int ToRuntimePosition(const QString& raw, int editor_position) {
  // With the largest int as the other limit, `editor_position` is what ends the walk.
  return forms::internal::WalkEditorText(raw, editor_position, std::numeric_limits<int>::max())
      .runtime;
}

// The toolkit position of a runtime position, walked over the whole text; a
// position inside a CR LF pair moves to the pair's start, one past the end to
// the end.
int ToEditorPosition(const QString& raw, int runtime_position) {
  // The mirror of the walk above: here the runtime position is the limit and the toolkit index is
  // the result.
  return forms::internal::WalkEditorText(raw, std::numeric_limits<int>::max(), runtime_position)
      .index;
}

// Windows-1252 codes 0x80 to 0x9F as their characters; the five codes the set
// leaves open stand for the control characters of the same number.
constexpr std::u32string_view kHighHalf =
    U"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
    U"\u0090‘’“”•–—˜™š›œ\u009DžŸ";

// Outside 0x80 to 0x9F a Windows-1252 code equals its code point. Inside, the table decides: 0x80
// is entry 0, the euro sign.
char32_t ReferenceCharacter(int code) {
  if (code >= 0x80 && code <= 0x9F) return kHighHalf[code - 0x80];
  return static_cast<char32_t>(code);
}

// Pads to four hexadecimal digits, so 0xE9 reads U+00e9; larger code points simply take more
// digits, as in U+1f600.
QString Hex(char32_t character) {
  return QStringLiteral("U+%1").arg(static_cast<unsigned>(character), 4, 16, QLatin1Char('0'));
}

// A toolkit text box's text read unit by unit: each break as CR LF, each
// surrogate pair as its code point, any other unit as itself; and for each
// unit the runtime's count of the characters before it.
struct UnitByUnit {
  std::u32string text;
  std::vector<int> runtime_before;  // One more entry than units.
};

// A deliberately plain reference for the runtime's conversions. For "a", U+1F600 and LF, which are
// four units, `runtime_before` becomes 0, 1, 2, 2, 4: the pair counts one character and the break
// two.
UnitByUnit ReadUnitByUnit(const QString& raw) {
  UnitByUnit read;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    read.runtime_before.push_back(static_cast<int>(read.text.size()));
    const QChar unit = raw[i];
    if (unit == u'\n' || unit == QChar::LineSeparator || unit == QChar::ParagraphSeparator) {
      read.text += U"\r\n";
    } else if (unit.isHighSurrogate() && i + 1 < raw.size() && raw[i + 1].isLowSurrogate()) {
      // A pair needs both halves in order; a lone half falls through to the last branch and stays
      // a character of its own.
      read.text.push_back(QChar::surrogateToUcs4(unit, raw[i + 1]));
      // The entry for the low half: a position between the halves already counts the whole
      // character.
      read.runtime_before.push_back(static_cast<int>(read.text.size()));
      ++i;
    } else {
      read.text.push_back(unit.unicode());
    }
  }
  // The entry for the position after the last unit, which makes `runtime_before[raw.size()]` valid
  // even for an empty text.
  read.runtime_before.push_back(static_cast<int>(read.text.size()));
  return read;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in `_data` fills the rows, and
// the slot without that ending runs once per row.
class TextTest : public QObject {
  Q_OBJECT

 private slots:
  void windows1252MapsEveryCode() {
    // Guards the table's length first, because ReferenceCharacter indexes it with `code - 0x80`,
    // which reaches 31.
    QCOMPARE(kHighHalf.size(), 32u);
    for (int code = 0; code <= 255; ++code) {
      const char32_t expected = ReferenceCharacter(code);
      QVERIFY2(forms::Windows1252Character(code) == expected, qPrintable(QString::number(code)));
      // The way back must give the same code, so no two codes may share a character.
      QVERIFY2(forms::Windows1252Code(expected) == code, qPrintable(Hex(expected)));
    }
  }

  // Code 63 is the question mark, the substitute for characters the set lacks. U+003F itself is in
  // `inside` and is skipped with the other 255.
  void windows1252GivesQuestionMarkOutsideTheSet() {
    std::u32string inside;
    for (int code = 0; code <= 255; ++code) inside.push_back(ReferenceCharacter(code));
    // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
      if (inside.find(c) != std::u32string::npos) continue;
      QVERIFY2(forms::Windows1252Code(c) == 63, qPrintable(Hex(c)));
    }
    // These catch a conversion that cuts the character to 16 bits: U+10000 would turn into 0 and
    // be found in the set.
    for (char32_t c : {U'\U0001F600', U'\U00010000', U'\U0010FFFF'}) {
      QVERIFY2(forms::Windows1252Code(c) == 63, qPrintable(Hex(c)));
    }
  }

  // At 1440 twips and 96 pixels to the inch, a pixel is 15 twips. Results go to the nearest pixel:
  // 22 / 15 is about 1.47 and gives 1, 23 / 15 is about 1.53 and gives 2. As 15 is odd, no whole
  // number of twips falls exactly halfway.
  void twipsToPixels_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("just under half") << 7 << 0;
    QTest::newRow("just over half") << 8 << 1;
    QTest::newRow("rounds down") << 22 << 1;
    QTest::newRow("rounds up") << 23 << 2;
    QTest::newRow("one inch") << 1440 << 96;
    QTest::newRow("window width") << 4680 << 312;
    QTest::newRow("window left") << 8175 << 545;
    QTest::newRow("odd height") << 1095 << 73;
    QTest::newRow("negative") << -15 << -1;
  }
  void twipsToPixels() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(forms::TwipsToPixels(twips), pixels);
  }

  // In a multi-line box a break counts two, as the CR LF it is stored as. In a single-line box the
  // lines are joined first, so a run of breaks inside the text counts one and breaks at the ends
  // count nothing.
  void insertedLength_data() {
    QTest::addColumn<std::u32string>("text");
    QTest::addColumn<bool>("multi_line");
    QTest::addColumn<qint64>("length");
    QTest::newRow("empty") << std::u32string() << true << qint64{0};
    QTest::newRow("letters") << std::u32string(U"abc") << false << qint64{3};
    QTest::newRow("outside the BMP counts one")
        << std::u32string(U"a\U0001F600") << false << qint64{2};
    QTest::newRow("CR LF counts two") << std::u32string(U"a\r\nb") << true << qint64{4};
    QTest::newRow("lone CR counts two") << std::u32string(U"\r") << true << qint64{2};
    QTest::newRow("lone LF counts two") << std::u32string(U"\n") << true << qint64{2};
    // Only CR followed by LF forms a pair; in this order each stands alone, giving 2 + 2.
    QTest::newRow("LF CR is two breaks") << std::u32string(U"\n\r") << true << qint64{4};
    // The first CR is a break by itself and the second pairs with the LF, again 2 + 2.
    QTest::newRow("CR CR LF is two breaks") << std::u32string(U"\r\r\n") << true << qint64{4};
    // U+FDD0 and U+FDD1 are noncharacters that Qt's text documents use as frame marks; they count
    // as breaks too, so four breaks give 8.
    QTest::newRow("separators count two each")
        << std::u32string(U"\u2028\u2029\uFDD0\uFDD1") << true << qint64{8};
    QTest::newRow("other controls count one")
        << std::u32string(U"\t\x01\v\f\u0085\x1c") << true << qint64{6};
    QTest::newRow("single line joins with a blank")
        << std::u32string(U"a\r\nb\u2028c") << false << qint64{5};
    QTest::newRow("single line: a run of breaks is one blank")
        << std::u32string(U"a\r\n\n\u2029b") << false << qint64{3};
    QTest::newRow("single line: breaks at either end go")
        << std::u32string(U"\na\r\n") << false << qint64{1};
  }
  void insertedLength() {
    QFETCH(std::u32string, text);
    QFETCH(bool, multi_line);
    QFETCH(qint64, length);
    QCOMPARE(forms::InsertedLength(text, multi_line), length);
  }

  // More line breaks than an int can count twice: the one text that is
  // cheap to have at that size is one page of breaks mapped over and over.
  void insertedLengthCountsPastTheRangeOfAnInt() {
    // The piece size keeps the number of mappings at 4097; with pages of 4 KiB it would take over
    // a million.
    constexpr std::size_t kPiece = std::size_t{1} << 20;  // Bytes of breaks in one mapping.
    // This is 2^30 + 2^18 = 1,074,003,968 breaks. Doubled they give 2,148,007,936, just above the
    // largest int, 2,147,483,647.
    constexpr std::size_t kBreaks = (std::size_t{1} << 30) + kPiece / sizeof(char32_t);
    constexpr std::size_t kBytes = kBreaks * sizeof(char32_t);
    const int piece = memfd_create("breaks", 0);
    QVERIFY(piece >= 0);
    QCOMPARE(ftruncate(piece, kPiece), 0);
    void* first = mmap(nullptr, kPiece, PROT_READ | PROT_WRITE, MAP_SHARED, piece, 0);
    QVERIFY(first != MAP_FAILED);
    std::fill_n(static_cast<char32_t*>(first), kPiece / sizeof(char32_t), U'\n');
    // The mapping was shared, so the breaks stay in the memory file for the mappings below.
    munmap(first, kPiece);
    // Reserves one unbroken address range of 4 GiB and 1 MiB without access or backing memory. The
    // MAP_FIXED calls below then replace parts of this range and cannot land on anything else in
    // the process.
    auto* whole = static_cast<char*>(
        mmap(nullptr, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    QVERIFY(whole != MAP_FAILED);
    bool mapped = true;
    for (std::size_t at = 0; at < kBytes && mapped; at += kPiece) {
      // Each step lays the same file, from offset 0, over the next part of the range, so the whole
      // text costs 1 MiB of data. The loop ends at the first failure.
      mapped = mmap(whole + at, kPiece, PROT_READ, MAP_SHARED | MAP_FIXED | MAP_POPULATE, piece,
                    0) != MAP_FAILED;
    }
    // The mappings keep the file alive after its descriptor is closed.
    close(piece);
    const std::u32string_view breaks(reinterpret_cast<const char32_t*>(whole), kBreaks);
    // After a failed mapping part of the range is still unreadable, and walking it would crash.
    // The length is then left at 0 and the test fails at QVERIFY(mapped).
    const std::int64_t length = mapped ? forms::InsertedLength(breaks, true) : 0;
    // Cut to 32 bits the length would be negative and seem to fit the limit, so the insertion
    // check must also take the wide value.
    const bool accepted = forms::AcceptsInsertion(0, 0, length, 1 << 20);
    // QVERIFY and QCOMPARE return from the function on failure, so the range is released before
    // any of them runs.
    munmap(whole, kBytes);
    QVERIFY(mapped);
    QCOMPARE(length, static_cast<std::int64_t>(2 * kBreaks));
    QVERIFY(!accepted);
  }

  // `units` counts UTF-16 units: U+1F600 takes two, so with U+FEFF after it the text has three.
  // The U+FEFF rows matter because a conversion may take a leading one for a byte order mark and
  // drop it.
  void toolkitTextsKeepEveryCharacter_data() {
    QTest::addColumn<std::u32string>("text");
    QTest::addColumn<int>("units");
    QTest::newRow("leading U+FEFF") << std::u32string(U"\uFEFFabc") << 4;
    QTest::newRow("U+FEFF alone") << std::u32string(U"\uFEFF") << 1;
    QTest::newRow("two U+FEFF") << std::u32string(U"\uFEFF\uFEFFa") << 3;
    QTest::newRow("outside the BMP") << std::u32string(U"\U0001F600\uFEFF") << 3;
    // A surrogate cannot be written as a universal character name in a literal, so it is added as
    // a number.
    QTest::newRow("a lone surrogate") << std::u32string(U"a") + char32_t{0xD800} + U"b" << 3;
  }
  void toolkitTextsKeepEveryCharacter() {
    QFETCH(std::u32string, text);
    QFETCH(int, units);
    const QString toolkit = forms::internal::ToQString(text);
    QCOMPARE(toolkit.size(), units);
    QVERIFY(forms::internal::FromQString(toolkit) == text);
  }

  void joinedLines_data() {
    QTest::addColumn<std::u32string>("text");
    QTest::addColumn<std::u32string>("joined");
    QTest::newRow("one line") << std::u32string(U" a  b ") << std::u32string(U" a  b ");
    QTest::newRow("LF") << std::u32string(U"Essen\nund") << std::u32string(U"Essen und");
    QTest::newRow("CR LF is one blank") << std::u32string(U"a\r\nb") << std::u32string(U"a b");
    QTest::newRow("each break between lines")
        << std::u32string(U"a\rb\u2028c\u2029d\uFDD0e\uFDD1f") << std::u32string(U"a b c d e f");
    // Four breaks of three kinds stand here in a row, and together they give a single blank.
    QTest::newRow("a run is one blank")
        << std::u32string(U"a\r\n\r\n\n\u2029b") << std::u32string(U"a b");
    // Only the break is replaced: the blank before it, the one for the break and the one after it
    // make three.
    QTest::newRow("blanks beside a break stay")
        << std::u32string(U"a \n b") << std::u32string(U"a   b");
    QTest::newRow("breaks at either end go")
        << std::u32string(U"\r\na\nb\r\n\n") << std::u32string(U"a b");
    QTest::newRow("only breaks") << std::u32string(U"\n\r\n") << std::u32string();
    QTest::newRow("other controls stay")
        << std::u32string(U"a\vb\fc\u0085d") << std::u32string(U"a\vb\fc\u0085d");
  }
  void joinedLines() {
    QFETCH(std::u32string, text);
    QFETCH(std::u32string, joined);
    QVERIFY(forms::JoinedLines(text) == joined);
    // Ties the two functions together: the length checked against MaxLength must be that of the
    // text a single-line box would receive.
    QCOMPARE(forms::InsertedLength(text, false), static_cast<std::int64_t>(joined.size()));
  }

  // What counts is the length after the edit, `length - selected + inserted`. Replacing two of
  // five characters by two gives 5 and passes a limit of 5, while replacing them by three gives 6
  // and is refused. A limit of 0 means no limit.
  void acceptsInsertion_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("fits") << 4 << 0 << 1 << 5 << true;
    QTest::newRow("one too many") << 5 << 0 << 1 << 5 << false;
    // 3 + 3 is 6, one above the limit; the answer covers the whole insertion, not the two
    // characters that would still fit.
    QTest::newRow("refused whole") << 3 << 0 << 3 << 5 << false;
    QTest::newRow("replaces a selection") << 5 << 2 << 2 << 5 << true;
    QTest::newRow("replacement too long") << 5 << 2 << 3 << 5 << false;
    // 8 - 3 leaves 5, exactly the limit; the next row adds one character to the same edit and goes
    // over.
    QTest::newRow("deletion of an overlong text") << 8 << 3 << 0 << 5 << true;
    QTest::newRow("overlong text takes nothing") << 8 << 3 << 1 << 5 << false;
    QTest::newRow("no limit") << 40000 << 0 << 40000 << 0 << true;
  }
  void acceptsInsertion() {
    QFETCH(int, length);
    QFETCH(int, selected);
    QFETCH(int, inserted);
    QFETCH(int, max_length);
    QFETCH(bool, accepted);
    QCOMPARE(forms::AcceptsInsertion(length, selected, inserted, max_length), accepted);
  }

  // The same breaks have two target forms: LF for display and CR LF for a text box. Runs are kept
  // here, unlike in JoinedLines, so LF CR becomes two breaks in both forms.
  void lineBreaks_data() {
    QTest::addColumn<std::u32string>("text");
    QTest::addColumn<std::u32string>("display");
    QTest::addColumn<std::u32string>("text_box");
    QTest::newRow("none") << std::u32string(U" a  b ") << std::u32string(U" a  b ")
                          << std::u32string(U" a  b ");
    QTest::newRow("CR") << std::u32string(U"a\rb") << std::u32string(U"a\nb")
                        << std::u32string(U"a\r\nb");
    QTest::newRow("CR LF") << std::u32string(U"a\r\nb") << std::u32string(U"a\nb")
                           << std::u32string(U"a\r\nb");
    QTest::newRow("LF") << std::u32string(U"a\nb") << std::u32string(U"a\nb")
                        << std::u32string(U"a\r\nb");
    QTest::newRow("LF CR") << std::u32string(U"\n\r") << std::u32string(U"\n\n")
                           << std::u32string(U"\r\n\r\n");
    QTest::newRow("trailing CR") << std::u32string(U"a\r") << std::u32string(U"a\n")
                                 << std::u32string(U"a\r\n");
    QTest::newRow("separators") << std::u32string(U"a\u2028b\u2029c\uFDD0d\uFDD1e")
                                << std::u32string(U"a\nb\nc\nd\ne")
                                << std::u32string(U"a\r\nb\r\nc\r\nd\r\ne");
  }
  void lineBreaks() {
    QFETCH(std::u32string, text);
    QFETCH(std::u32string, display);
    QFETCH(std::u32string, text_box);
    QVERIFY(forms::DisplayLines(text) == display);
    QVERIFY(forms::TextBoxLines(text) == text_box);
  }

  // A picture is a list of rows with one character per pixel: a hexadecimal digit names a palette
  // entry and a dot is transparent. Entry takes the column first, then the row.
  void pictureEntries() {
    const forms::Picture picture{{"0123456789ABCDEF", "F.E.............", "................"}};
    QCOMPARE(picture.Width(), 16);
    QCOMPARE(picture.Height(), 3);
    for (int column = 0; column < 16; ++column) QCOMPARE(picture.Entry(column, 0), column);
    QCOMPARE(picture.Entry(0, 1), 15);
    QCOMPARE(picture.Entry(1, 1), forms::Picture::kTransparent);
    QCOMPARE(forms::Picture{}.Width(), 0);
    // Reads the second character, since the "0" before it is valid. The next line shows that
    // lower-case digits are refused as well.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::Picture{{"0x"}}.Entry(1, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::Picture{{"a"}}.Entry(0, 0));
  }

  // The values are written as 0xRRGGBB, so entry 1, 0x800000, is a dark red.
  void paletteColours() {
    const std::uint32_t expected[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int entry = 0; entry < 16; ++entry) QCOMPARE(forms::PaletteColour(entry), expected[entry]);
  }

  void icoFileHoldsThePicture() {
    // Two rows of eight: the bottom row comes first in both bitmaps.
    const forms::Picture picture{{"0123456.", "89ABCDEF"}};
    const std::vector<std::uint8_t> ico = forms::IcoFile(picture);
    // The file header takes 6 bytes and its one directory entry 16, so the image starts at 22.
    // Adding the 40-byte bitmap header puts the palette at 62, its 64 bytes put the colours at
    // 126, and two rows of 4 bytes put the mask at 134. The file ends at 142.
    const std::size_t image = 6 + 16;
    const std::size_t palette = image + 40;
    const std::size_t colours = palette + 16 * 4;
    // Eight pixels of 4 bits fill 4 bytes. A mask row needs one byte for its eight bits, but
    // bitmap rows are padded to a multiple of 4.
    const std::size_t mask = colours + 2 * 4;
    QCOMPARE(ico.size(), mask + 2 * 4);

    QCOMPARE(LittleEndian(ico, 0, 2), 0u);  // Reserved.
    QCOMPARE(LittleEndian(ico, 2, 2), 1u);  // An icon, not a cursor.
    QCOMPARE(LittleEndian(ico, 4, 2), 1u);  // One image.
    QCOMPARE(LittleEndian(ico, 6, 1), 8u);
    QCOMPARE(LittleEndian(ico, 7, 1), 2u);
    QCOMPARE(LittleEndian(ico, 8, 1), 16u);
    QCOMPARE(LittleEndian(ico, 10, 2), 1u);
    QCOMPARE(LittleEndian(ico, 12, 2), 4u);
    // The directory entry gives the image's size without the 22 bytes before it: 142 - 22 = 120.
    QCOMPARE(LittleEndian(ico, 14, 4), static_cast<std::uint32_t>(ico.size() - image));
    QCOMPARE(LittleEndian(ico, 18, 4), static_cast<std::uint32_t>(image));

    QCOMPARE(LittleEndian(ico, image, 4), 40u);
    QCOMPARE(LittleEndian(ico, image + 4, 4), 8u);
    QCOMPARE(LittleEndian(ico, image + 8, 4), 4u);  // Colour bitmap and mask.
    QCOMPARE(LittleEndian(ico, image + 12, 2), 1u);
    QCOMPARE(LittleEndian(ico, image + 14, 2), 4u);
    QCOMPARE(LittleEndian(ico, image + 16, 4), 0u);

    for (int entry = 0; entry < 16; ++entry) {
      const std::uint32_t colour = forms::PaletteColour(entry);
      // The file stores blue first, the reverse of the order in which the palette value is
      // written.
      QCOMPARE(ico[palette + 4 * entry], colour & 0xFF);  // Blue, green, red, zero.
      QCOMPARE(ico[palette + 4 * entry + 1], (colour >> 8) & 0xFF);
      QCOMPARE(ico[palette + 4 * entry + 2], (colour >> 16) & 0xFF);
      QCOMPARE(ico[palette + 4 * entry + 3], 0u);
    }

    const std::vector<std::uint8_t> bottom(ico.begin() + colours, ico.begin() + colours + 4);
    const std::vector<std::uint8_t> top(ico.begin() + colours + 4, ico.begin() + colours + 8);
    QCOMPARE(bottom, (std::vector<std::uint8_t>{0x89, 0xAB, 0xCD, 0xEF}));
    // The transparent last pixel is stored as colour 0, which makes the final byte 0x60; the mask
    // bit is what marks it as transparent.
    QCOMPARE(top, (std::vector<std::uint8_t>{0x01, 0x23, 0x45, 0x60}));
    QCOMPARE(LittleEndian(ico, mask, 4), 0u);         // Bottom row: nothing transparent.
    // The leftmost pixel is the highest bit, so the eighth is 0x01.
    QCOMPARE(LittleEndian(ico, mask + 4, 1), 0x01u);  // Top row: the last pixel.
  }

  void icoFileOfAFullSizeIcon() {
    const std::string row(32, '7');
    const forms::Picture picture{std::vector<std::string_view>(32, row)};
    // 22 bytes of headers, 40 of bitmap header and 64 of palette, then 32 rows of 16 colour bytes
    // and 32 of 4 mask bytes: 126 + 512 + 128 = 766.
    QCOMPARE(forms::IcoFile(picture).size(), 766u);
  }

  // Covers an empty picture, a row of seven pixels and one of 256, a width that does not fit as
  // itself into the directory entry's one byte.
  void icoFileRefusesSizesItCannotHold() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::IcoFile(forms::Picture{}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::IcoFile(forms::Picture{{"0000000"}}));
    // A named string, because the picture's rows are views and need their characters to outlive
    // them.
    const std::string wide(256, '0');
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::IcoFile(forms::Picture{{wide}}));
  }

  // The text and counts kept edit by edit must equal those converted and
  // walked over the whole text, also where an edit splits or joins a
  // surrogate pair or touches a break.
  void runtimeTextFollowsEveryEdit() {
    using forms::internal::RuntimeText;
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // The edits build on each other, so the order matters and each `from` refers to the text the
    // earlier rows left. The third row, for example, puts "x" between units 2 and 3, the halves
    // the second row inserted, and the fourth takes it out again.
    const struct {
      int from;
      int removed;
      QString added;
    } edits[] = {
        {0, 0, "ab" + smile + "\ncd"},  // Into the empty text.
        {2, 0, smile},                  // Beside a pair.
        {3, 0, "x"},                    // Between the halves of a pair.
        {3, 1, ""},                     // Joins them again.
        {0, 2, QString(QChar::ParagraphSeparator)},
        {1, 4, smile.left(1)},   // A lone high half before a break.
        {2, 0, smile.right(1)},  // Its second half after it.
        {0, 0, QString(QChar::LineSeparator) + smile},
        {5, 3, ""},
        {0, 0, smile + smile},
        {1, 2, "y"},  // Leaves a lone high half, "y" and a lone low half.
        {1, 1, ""},   // The halves join.
        {0, 0, "\n\n"},
    };
    QString text;
    // Given the whole text, as a single-line box gives it, and only the
    // units around the change, as a multi-line box does; the multi-line
    // box's document reports a change one unit past the text's end when it
    // reaches the end.
    RuntimeText counts;
    RuntimeText around;
    for (const auto& edit : edits) {
      text.replace(edit.from, edit.removed, edit.added);
      const int size = static_cast<int>(text.size());
      const int added = static_cast<int>(edit.added.size());
      counts.Replace(edit.from, edit.removed, added, text, 0);
      // The first edit adds 7 units to an empty text and so reaches its end; it is reported as 1
      // unit removed and 8 added.
      const int beyond = edit.from + added == size ? 1 : 0;
      // One unit on either side is included because the edit may split a pair there or join two
      // halves. The clamps keep the range inside the text when the edit touches an end.
      const int start = std::clamp(edit.from - 1, 0, size);
      const int end = std::clamp(edit.from + added + 1, start, size);
      around.Replace(edit.from, edit.removed + beyond, added + beyond,
                     QStringView(text).sliced(start, end - start), start);
      const QByteArray where = text.toUtf8().toHex();
      QVERIFY2(counts.Text() == forms::internal::FromEditorText(text), where.constData());
      QVERIFY2(around.Text() == counts.Text(), where.constData());
      QVERIFY2(around.Length(size) == counts.Length(size), where.constData());
      QVERIFY2(counts.Length(static_cast<int>(text.size())) == forms::internal::RuntimeLength(text),
               where.constData());
      const int length = forms::internal::RuntimeLength(text);
      // Runs one position past either end: -1 must give the same unit as 0, and `length + 1` the
      // same as the end.
      for (int position = -1; position <= length + 1; ++position) {
        QVERIFY2(counts.Unit(position, static_cast<int>(text.size())) ==
                     ToEditorPosition(text, std::max(position, 0)),
                 where.constData());
      }
      // Positions between the halves of a pair are none the toolkit gives.
      const auto between_halves = [&](int i) {
        return i > 0 && i < text.size() && text[i].isLowSurrogate() &&
               text[i - 1].isHighSurrogate();
      };
      for (int from = 0; from <= text.size(); ++from) {
        for (int to = from; to <= text.size(); ++to) {
          if (between_halves(from) || between_halves(to)) continue;
          // The count between two units must equal the difference of two counts taken from the
          // start of the text.
          QVERIFY2(counts.Characters(from, to) ==
                       ToRuntimePosition(text, to) - ToRuntimePosition(text, from),
                   where.constData());
        }
      }
    }
  }

  // `from` is the length of the common start, and the common end is taken from what remains. Equal
  // texts therefore give a change of nothing at their end, as "abc" does with 3, 0, 0.
  void changeBetweenFindsTheReplacedUnits() {
    const QString long_text(100, u'a');
    const struct {
      QString before;
      QString after;
      int from;
      int removed;
      int added;
    } cases[] = {
        {"", "", 0, 0, 0},
        {"abc", "abc", 3, 0, 0},
        {"abc", "abxc", 2, 0, 1},
        {"abxc", "abc", 2, 1, 0},
        {"aaa", "aaaa", 3, 0, 1},  // The first difference, however the run reads.
        {"abc", "xyz", 0, 3, 3},
        {long_text + "b" + long_text, long_text + "cd" + long_text, 100, 1, 2},
        {long_text, "", 0, 100, 0},
    };
    for (const auto& c : cases) {
      const forms::internal::TextChange change = forms::internal::ChangeBetween(c.before, c.after);
      QCOMPARE(change.from, c.from);
      QCOMPARE(change.removed, c.removed);
      QCOMPARE(change.added, c.added);
    }
  }
  // Texts over plain units, every kind of break and surrogate halves, whole
  // and lone, long enough to cross the blocks of several units that the
  // conversions take at once.
  void editorTextsConvertUnitByUnit() {
    // The halves are drawn as separate units, so they come up alone, in the wrong order and as a
    // true pair.
    const std::u16string_view units = u"ab\n\u2028\u2029\xD83C\xDF7A\u00FC";
    // The seed is fixed and the standard defines this generator's numbers, so the round named in a
    // failure has the same text on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
      QString raw;
      const int size = static_cast<int>(random() % 48);
      for (int i = 0; i < size; ++i) {
        // Three draws in four take "a" or "b", which makes plain runs likely; the rest pick among
        // all eight units.
        const bool plain = random() % 4 != 0;
        raw.append(QChar(units[plain ? random() % 2 : random() % units.size()]));
      }
      const UnitByUnit expected = ReadUnitByUnit(raw);
      const QString context = QStringLiteral("round %1").arg(round);
      QVERIFY2(forms::internal::FromEditorText(raw) == expected.text, qPrintable(context));
      QVERIFY2(forms::internal::RuntimeLength(raw) == static_cast<int>(expected.text.size()),
               qPrintable(context));
      for (int p = 0; p <= size; ++p) {
        QVERIFY2(ToRuntimePosition(raw, p) == expected.runtime_before[p],
                 qPrintable(context + QStringLiteral(", unit %1").arg(p)));
      }
      for (int r = -1; r <= static_cast<int>(expected.text.size()) + 1; ++r) {
        // The last unit whose characters all lie before `r`.
        int editor = 0;
        // For "a" and LF the counts are 0, 1, 3. Position 2 lies inside the CR LF, so the walk
        // stops at unit 1, the break; position 3 reaches unit 2.
        while (editor < size && expected.runtime_before[editor + 1] <= r) {
          ++editor;
          // Both halves of a pair are passed together, so the expected position does not fall
          // between them.
          if (editor < size && raw[editor].isLowSurrogate() && raw[editor - 1].isHighSurrogate()) {
            ++editor;
          }
        }
        QVERIFY2(ToEditorPosition(raw, r) == editor,
                 qPrintable(context + QStringLiteral(", character %1").arg(r)));
      }
    }
  }
};

// Runs the tests without creating an application object, which suffices as they open no window.
QTEST_APPLESS_MAIN(TextTest)
#include "text_test.moc"
