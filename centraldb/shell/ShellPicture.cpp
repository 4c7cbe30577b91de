/*
 * Renders a line of text in block letters onto a solid-colour RGB canvas and returns it as PNG
 * bytes, built by hand rather than through an image library. picture() fills the background and a
 * lighter stripe at three quarters of the height, scales each glyph from glyphs() to fit, and
 * paints its ink cells with Canvas::fill. encodePng() then turns the canvas into raw scanlines,
 * compresses them with qCompress and wraps them in IHDR, IDAT and IEND chunks, each sealed by
 * chunk() with a length and a crc32().
 */
#include "centraldb/shell/ShellData.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

// Pictures for the demo catalogue, written as PNG without the GUI library: the catalogue is also
// created by tools and tests that run without a GUI session (and so without fonts).
namespace {

// 5x7 block letters, one string of 7 rows per glyph ('#' = ink).
const QHash<QChar, const char *> &glyphs()
{
    // Each value must be exactly 35 characters, 7 rows of 5 read left to right; picture() skips
    // any glyph of another length. Letters are stored upper-case only, so the text is upper-cased
    // before lookup.
    static const QHash<QChar, const char *> g = {
        {u'A', " ### #   ##   #######   ##   ##   #"}, {u'B', "#### #   ##   ##### #   ##   ##### "},
        {u'C', " ### #   ##    #    #    #   # ### "}, {u'D', "#### #   ##   ##   ##   ##   ##### "},
        {u'E', "######    #    #### #    #    #####"}, {u'F', "######    #    #### #    #    #    "},
        {u'G', " ### #   ##    # ####   ##   # ####"}, {u'H', "#   ##   ##   #######   ##   ##   #"},
        {u'I', " ###   #    #    #    #    #   ### "}, {u'J', "  ###   #    #    #    # #  #  ##  "},
        {u'K', "#   ##  # # #  ##   # #  #  # #   #"}, {u'L', "#    #    #    #    #    #    #####"},
        {u'M', "#   ### ### # ##   ##   ##   ##   #"}, {u'N', "#   ###  ## # ##  ###   ##   ##   #"},
        {u'O', " ### #   ##   ##   ##   ##   # ### "}, {u'P', "#### #   ##   ##### #    #    #    "},
        {u'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {u'R', "#### #   ##   ##### # #  #  # #   #"},
        {u'S', " #####    #     ###     #    ##### "}, {u'T', "#####  #    #    #    #    #    #  "},
        {u'U', "#   ##   ##   ##   ##   ##   # ### "}, {u'V', "#   ##   ##   ##   ##   # # #   #  "},
        {u'W', "#   ##   ##   ## # ## # ## # # # # "}, {u'X', "#   ##   # # #   #   # # #   ##   #"},
        {u'Y', "#   ##   # # #   #    #    #    #  "}, {u'Z', "#####    #   #   #   #   #    #####"},
        {u'0', " ### #   ##  ### # ###  ##   # ### "}, {u'1', "  #   ##    #    #    #    #   ### "},
        {u'2', " ### #   #    #   #   #   #   #####"}, {u'3', "#####   #   #     #     ##   # ### "},
        {u'4', "   #   ##  # # #  # #####   #    # "}, {u'5', "######    ####     #    ##   # ### "},
        {u'6', "  ##  #   #    #### #   ##   # ### "}, {u'7', "#####    #   #   #   #    #    #   "},
        {u'8', " ### #   ##   # ### #   ##   # ### "}, {u'9', " ### #   ##   # ####    #   #  ##  "},
        {u'-', "                ###                "}, {u'.', "                          ##   ##  "},
        {u' ', "                                   "},
    };
    return g;
}

// Pixel buffer of w*h pixels, three bytes each in R, G, B order, row after row, starting all zero
// (black).
struct Canvas {
    int w, h;
    QByteArray rgb;
    Canvas(int width, int height) : w(width), h(height), rgb(width * height * 3, '\0') {}
    // Paints the half-open rectangle [x0,x1) by [y0,y1) with colour c given as 0xRRGGBB; the
    // corners are clamped to the canvas, so rectangles partly outside are cut, wholly outside ones
    // paint nothing, as does an empty range.
    void fill(int x0, int y0, int x1, int y1, quint32 c)
    {
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        x1 = std::min(w, x1);
        y1 = std::min(h, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                char *p = rgb.data() + (y * w + x) * 3;
                p[0] = char((c >> 16) & 0xFF);
                p[1] = char((c >> 8) & 0xFF);
                p[2] = char(c & 0xFF);
            }
    }
};

// Moves each channel a quarter of the way toward 255, rounding down: 0 becomes 63, 200 becomes
// 213, and 255 stays 255.
quint32 lighter(quint32 c)
{
    auto up = [](quint32 v) { return std::min<quint32>(255, v + (255 - v) / 4); };
    return (up((c >> 16) & 0xFF) << 16) | (up((c >> 8) & 0xFF) << 8) | up(c & 0xFF);
}

// The CRC-32 that PNG requires (reflected polynomial 0xEDB88320, starting value and final XOR of
// all ones); the lookup table is built on the first call and reused afterwards.
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool built = false;
    if (!built) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        built = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends one PNG chunk: the big-endian length of the data alone, the four-letter type, the data,
// then a CRC computed over type plus data, as the format defines.
void chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    char len[4];
    qToBigEndian(quint32(data.size()), len);
    out.append(len, 4);
    QByteArray body(type, 4);
    body += data;
    out += body;
    char crc[4];
    qToBigEndian(crc32(body), crc);
    out.append(crc, 4);
}

QByteArray encodePng(const Canvas &c)
{
    QByteArray raw;
    // Each scanline is one filter byte followed by w*3 colour bytes, hence w*3+1 per row.
    raw.reserve((c.w * 3 + 1) * c.h);
    for (int y = 0; y < c.h; ++y) {
        raw.append('\0');   // filter: none
        raw.append(c.rgb.constData() + y * c.w * 3, c.w * 3);
    }
    // Bytes 10 to 12 (compression, filter and interlace method) stay zero, the only values this
    // writer produces.
    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(c.w), ihdr.data());
    qToBigEndian(quint32(c.h), ihdr.data() + 4);
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 2;   // RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", qCompress(raw, 9).mid(4));   // qCompress prefixes the zlib stream with its length
    chunk(png, "IEND", QByteArray());
    return png;
}

}

namespace ShellDb {

QByteArray picture(int width, int height, quint32 background, quint32 foreground, const QString &text)
{
    Canvas c(width, height);
    c.fill(0, 0, width, height, background);
    // A band at least 2 pixels tall, or height/20 when larger, in a lighter shade of the
    // background; for height 100 it covers rows 75 to 79.
    c.fill(0, height * 3 / 4, width, height * 3 / 4 + std::max(2, height / 20), lighter(background));

    const QString t = text.toUpper();
    // Each character takes 5 columns plus 1 of spacing, with none after the last; empty text gives
    // -1, which the max(1, cols) below keeps from dividing by zero or going negative.
    const int cols = int(t.size()) * 6 - 1;
    // Example: 200x100 with text "AB" gives cols = 11 and scale = min(160/11, 50/7) = min(14, 7) =
    // 7, so x0 = (200-77)/2 = 61 and y0 = (75-49)/2 = 13.
    const int scale = std::max(1, std::min((width * 4 / 5) / std::max(1, cols), (height / 2) / 7));
    const int x0 = (width - cols * scale) / 2;
    // The text is centred vertically in the area above the stripe, not in the whole picture.
    const int y0 = (height * 3 / 4 - 7 * scale) / 2;
    for (int i = 0; i < t.size(); ++i) {
        // Characters without a glyph are drawn as a space, which keeps their width but paints
        // nothing.
        const char *g = glyphs().value(t.at(i), glyphs().value(u' '));
        if (std::strlen(g) != 35)
            continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row * 5 + col] == '#') {
                    const int x = x0 + (i * 6 + col) * scale, y = y0 + row * scale;
                    c.fill(x, y, x + scale, y + scale, foreground);
                }
    }
    return encodePng(c);
}

}
