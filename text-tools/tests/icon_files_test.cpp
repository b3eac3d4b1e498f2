// Reads the generated icon files back and checks every pixel of the red F.

#include <QFile>
#include <QImage>
#include <QtTest>
#include <cstdint>

#include "forms/testing/window_fixture.h"
#include "letter_f_pixels.h"

using forms::testing::LittleEndian;
using letter_f::IsRed;

// Both tests hold the generated files against the same IsRed shape. The icon is taken apart byte
// by byte, so that its palette and mask are checked as stored, while the PNG goes through Qt's
// decoder.
class IconFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void icoHoldsTheFAloneWithItsMask() {
    QFile file(QStringLiteral(MORLINGO_ICO));
    QVERIFY2(file.open(QIODevice::ReadOnly), MORLINGO_ICO);
    const QByteArray ico = file.readAll();

    QCOMPARE(LittleEndian(ico, 0, 2), 0u);  // Reserved.
    QCOMPARE(LittleEndian(ico, 2, 2), 1u);  // An icon.
    QCOMPARE(LittleEndian(ico, 4, 2), 1u);  // One image.
    QCOMPARE(static_cast<std::uint8_t>(ico[6]), 32);
    QCOMPARE(static_cast<std::uint8_t>(ico[7]), 32);
    QCOMPARE(static_cast<std::uint8_t>(ico[8]), 16);
    QCOMPARE(LittleEndian(ico, 12, 2), 4u);  // Bits a pixel.
    const int image_size = static_cast<int>(LittleEndian(ico, 14, 4));
    const int image = static_cast<int>(LittleEndian(ico, 18, 4));
    QCOMPARE(ico.size(), image + image_size);

    QCOMPARE(LittleEndian(ico, image, 4), 40u);
    QCOMPARE(LittleEndian(ico, image + 4, 4), 32u);
    QCOMPARE(LittleEndian(ico, image + 8, 4), 64u);  // Colours and mask.
    QCOMPARE(LittleEndian(ico, image + 14, 2), 4u);
    QCOMPARE(LittleEndian(ico, image + 16, 4), 0u);  // Uncompressed.

    // The parts follow one another: a 40-byte header, 16 palette entries of 4 bytes, 32 colour
    // rows of 16 bytes and 32 mask rows of 4 bytes, 744 in all. With the size checks on either
    // side, the loops below end exactly at the file's last byte.
    const int palette = image + 40;
    const int colours = palette + 16 * 4;
    const int mask = colours + 32 * 16;
    QCOMPARE(image_size, 40 + 16 * 4 + 32 * 16 + 32 * 4);
    // Entry 9 is bright red, entry 0 black (stored blue, green, red).
    QCOMPARE(LittleEndian(ico, palette + 9 * 4, 4), 0x00FF0000u);
    QCOMPARE(LittleEndian(ico, palette, 4), 0u);

    for (int row = 0; row < 32; ++row) {
      const int stored_row = 31 - row;  // Bottom row first.
      for (int column = 0; column < 32; ++column) {
        const auto colour_byte =
            static_cast<std::uint8_t>(ico[colours + stored_row * 16 + column / 2]);
        // Two pixels share a byte, the left one in the high half: column 5 is the low half of byte
        // 2.
        const int entry = column % 2 == 0 ? colour_byte >> 4 : colour_byte & 0x0F;
        const auto mask_byte = static_cast<std::uint8_t>(ico[mask + stored_row * 4 + column / 8]);
        // The leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1.
        const bool transparent = (mask_byte & (0x80 >> (column % 8))) != 0;
        const QByteArray where = QByteArray::number(column) + "," + QByteArray::number(row);
        // Transparent pixels must also be black, since classic icon drawing XORs the colours onto
        // the masked background.
        QVERIFY2(entry == (IsRed(column, row) ? 9 : 0), where);
        QVERIFY2(transparent == !IsRed(column, row), where);
      }
    }
  }

  void pngHoldsTheSamePicture() {
    QImage png(QStringLiteral(MORLINGO_PNG));
    QCOMPARE(png.size(), QSize(32, 32));
    // Only the alpha counts for transparent pixels here.
    const QString mismatch = letter_f::Mismatch(png);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_APPLESS_MAIN(IconFilesTest)
#include "icon_files_test.moc"
