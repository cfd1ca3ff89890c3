/*
 * Encodes a packed RGB buffer as a baseline JPEG. It first writes the fixed header segments, with
 * quantisation tables scaled by quality, then walks the image in 8×8 blocks and converts each
 * pixel to Y, Cb and Cr. Each component block goes through transform (DCT, quantise, zigzag) and
 * then encodeBlock (Huffman coding through one shared BitWriter). The three components are
 * interleaved one block each, and each keeps its own previous DC value across blocks. BitWriter
 * appends straight into the output array, so its flush must come before the end marker is
 * appended.
 */
#include "SimJpegWriter.h"

#include <QtGlobal>

#include <array>
#include <cmath>
#include <cstdint>

namespace sim {

namespace {

// Maps zigzag position k to the natural row-major index in an 8×8 block; used both to reorder
// coefficients in transform and to write the quantisation tables.
constexpr std::array<int, 64> kZigzag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Base luminance quantisers in natural row-major order; scaledTable turns them into the table used
// for Y.
constexpr std::array<int, 64> kLumaQuant = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};

// Base chrominance quantisers in natural order, scaled the same way and shared by Cb and Cr.
constexpr std::array<int, 64> kChromaQuant = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                              24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The standard Huffman tables: code counts per length 1..16, then the symbols.
constexpr std::array<uint8_t, 16> kDcLumaBits = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<uint8_t, 16> kDcChromaBits = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::array<uint8_t, 12> kDcValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr std::array<uint8_t, 16> kAcLumaBits = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::array<uint8_t, 162> kAcLumaValues = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

constexpr std::array<uint8_t, 16> kAcChromaBits = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::array<uint8_t, 162> kAcChromaValues = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Code and bit length per symbol, indexed by the symbol byte itself; symbols absent from a table
// keep size 0.
struct HuffmanTable
{
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> size{};
};

// Assigns canonical codes: codes within one length are consecutive, and moving to the next length
// doubles the running code. With one code of length 1 and two of length 2, the first symbol gets
// 0, code becomes 1 and then 2 after the shift, so the next two get 10 and 11. values must hold at
// least the sum of the counts.
template<size_t N>
HuffmanTable buildTable(const std::array<uint8_t, 16> &bits, const std::array<uint8_t, N> &values)
{
    HuffmanTable table;
    uint16_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < bits[length - 1]; ++i) {
            table.code[values[k]] = code;
            table.size[values[k]] = uint8_t(length);
            ++code;
            ++k;
        }
        code <<= 1;
    }
    return table;
}

class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(out) { }

    // Appends the low count bits of bits, most significant first. After each call m_buffer keeps
    // fewer than 8 unsent bits, so a Huffman code of up to 16 bits still fits in the 32-bit
    // buffer.
    void write(uint32_t bits, int count)
    {
        m_buffer = (m_buffer << count) | (bits & ((1u << count) - 1));
        m_count += count;
        while (m_count >= 8) {
            const auto byte = uint8_t(m_buffer >> (m_count - 8));
            m_out.append(char(byte));
            // Each 0xFF data byte is followed by a 0x00 so that a decoder does not take it for the
            // start of a marker.
            if (byte == 0xFF)
                m_out.append(char(0));
            m_count -= 8;
        }
        // Drops the bits already emitted, so the buffer only ever holds the pending bits.
        m_buffer &= (1u << m_count) - 1;
    }

    // Called once after the last block. For example, 3 pending bits get 5 more bits to complete
    // the final byte.
    void flush()
    {
        if (m_count > 0)
            write(0x7F, 8 - m_count); // pad with one bits
    }

private:
    QByteArray &m_out;
    uint32_t m_buffer = 0;
    int m_count = 0;
};

// Writes a 16-bit value high byte first, as the JPEG length and size fields need; higher bits are
// lost, which is why encode rejects dimensions above 65535.
void appendWord(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Quality below 50 scales by 5000/quality, and otherwise by 200 - 2·quality, as a percentage.
// Quality 50 gives 100 and returns base unchanged. Quality 85 gives 30, so 16 becomes (480 + 50) /
// 100 = 5. At quality 100 every entry clamps to 1. The clamp keeps each value within one byte and
// never zero, since transform divides by it.
std::array<int, 64> scaledTable(const std::array<int, 64> &base, int quality)
{
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[i] = qBound(1, (base[i] * scale + 50) / 100, 255);
    return table;
}

// Writes one table body of a DHT segment: the class/id byte, the 16 counts, then the symbols. The
// caller writes the marker and the total length.
template<size_t N>
void appendHuffmanSegment(QByteArray &out, int classAndId, const std::array<uint8_t, 16> &bits,
                          const std::array<uint8_t, N> &values)
{
    out.append(char(classAndId));
    for (const uint8_t count : bits)
        out.append(char(count));
    for (const uint8_t value : values)
        out.append(char(value));
}

// The bit count of the magnitude, which is the JPEG size category: 0 gives 0, ±1 gives 1, ±5 gives
// 3 and ±255 gives 8.
int bitLength(int value)
{
    int magnitude = value < 0 ? -value : value;
    int length = 0;
    while (magnitude) {
        ++length;
        magnitude >>= 1;
    }
    return length;
}

// Basis table c[u*8+x] = cos((2x+1)uπ/16), with the u = 0 row scaled by √½, so that the two passes
// in transform, each divided by 2, give the orthonormal DCT.
struct Cosines
{
    std::array<double, 64> c{};
    Cosines()
    {
        for (int u = 0; u < 8; ++u) {
            for (int x = 0; x < 8; ++x)
                c[u * 8 + x] = std::cos((2 * x + 1) * u * M_PI / 16.0) * (u == 0 ? std::sqrt(0.5) : 1.0);
        }
    }
};

// Forward DCT of one block (natural order), quantised, written back in zigzag order.
void transform(const std::array<double, 64> &block, const std::array<int, 64> &quant,
               std::array<int, 64> &zigzagOut)
{
    // Built on first use and shared by later calls.
    static const Cosines cosines;
    std::array<double, 64> rows{};
    // First pass: a 1-D DCT along each row, where rows[y*8+u] holds horizontal frequency u of row
    // y.
    for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int x = 0; x < 8; ++x)
                sum += block[y * 8 + x] * cosines.c[u * 8 + x];
            rows[y * 8 + u] = sum / 2.0;
        }
    }
    std::array<int, 64> natural{};
    // Second pass, down each column. A flat block of value c comes out with DC 8c and all other
    // coefficients 0, so a block of 127 divided by a quantiser of 8 gives 127.
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                sum += rows[y * 8 + u] * cosines.c[v * 8 + y];
            const double coefficient = sum / 2.0;
            // lround rounds halves away from zero, so 63.5 becomes 64 and -63.5 becomes -64.
            natural[v * 8 + u] = int(std::lround(coefficient / quant[v * 8 + u]));
        }
    }
    for (int k = 0; k < 64; ++k)
        zigzagOut[k] = natural[kZigzag[k]];
}

// Expects coefficients in zigzag order, as transform writes them. previousDc is this component's
// running DC and is updated here, so the blocks of one component must be encoded in scan order.
void encodeBlock(BitWriter &bits, const std::array<int, 64> &coefficients, int &previousDc,
                 const HuffmanTable &dc, const HuffmanTable &ac)
{
    const int diff = coefficients[0] - previousDc;
    previousDc = coefficients[0];
    const int dcLength = bitLength(diff);
    bits.write(dc.code[dcLength], dc.size[dcLength]);
    // A negative diff is sent as diff - 1 cut to dcLength bits. For example, -3 has length 2 and
    // -4 leaves the bits 00, while +3 gives 11.
    if (dcLength)
        bits.write(uint32_t(diff < 0 ? diff - 1 : diff), dcLength);

    int run = 0;
    // Finds the last non-zero AC coefficient. When there is none, last stays 0, the loop is
    // skipped and only the end-of-block symbol is written.
    int last = 63;
    while (last > 0 && coefficients[last] == 0)
        --last;
    for (int k = 1; k <= last; ++k) {
        const int value = coefficients[k];
        if (value == 0) {
            ++run;
            continue;
        }
        // A run of more than 15 zeros needs one 0xF0 symbol per 16 zeros. A run of 20 sends one
        // 0xF0 and then the symbol (4 << 4) | length.
        while (run > 15) {
            bits.write(ac.code[0xF0], ac.size[0xF0]);
            run -= 16;
        }
        const int length = bitLength(value);
        const int symbol = (run << 4) | length;
        bits.write(ac.code[symbol], ac.size[symbol]);
        bits.write(uint32_t(value < 0 ? value - 1 : value), length);
        run = 0;
    }
    // The end-of-block symbol stands for the trailing zeros. When coefficient 63 is non-zero there
    // are none, and no symbol is sent.
    if (last < 63)
        bits.write(ac.code[0x00], ac.size[0x00]);
}

} // namespace

QByteArray SimJpegWriter::encode(const QByteArray &rgb, int width, int height, int quality)
{
    // Both sizes go into 16-bit header fields, and the buffer must hold exactly three bytes per
    // pixel. The qsizetype cast keeps width·height·3 from overflowing int.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        rgb.size() != qsizetype(width) * height * 3) {
        return QByteArray();
    }
    quality = qBound(1, quality, 100);
    const std::array<int, 64> lumaQuant = scaledTable(kLumaQuant, quality);
    const std::array<int, 64> chromaQuant = scaledTable(kChromaQuant, quality);
    // Built once and reused, since they are the same for every image.
    static const HuffmanTable dcLuma = buildTable(kDcLumaBits, kDcValues);
    static const HuffmanTable dcChroma = buildTable(kDcChromaBits, kDcValues);
    static const HuffmanTable acLuma = buildTable(kAcLumaBits, kAcLumaValues);
    static const HuffmanTable acChroma = buildTable(kAcChromaBits, kAcChromaValues);

    QByteArray out;
    // A rough guess at the compressed size; the array still grows as needed.
    out.reserve(width * height / 4 + 1024);
    // SOI and the JFIF header.
    out.append("\xFF\xD8\xFF\xE0", 4);
    appendWord(out, 16);
    out.append("JFIF\0", 5);
    out.append("\x01\x01\x00", 3);
    appendWord(out, 1);
    appendWord(out, 1);
    out.append("\x00\x00", 2);
    // Quantisation tables, in zigzag order.
    out.append("\xFF\xDB", 2);
    // The segment length: 2 for the length itself plus, for each table, one id byte and 64
    // entries.
    appendWord(out, 2 + 2 * 65);
    out.append(char(0));
    for (int k = 0; k < 64; ++k)
        out.append(char(lumaQuant[kZigzag[k]]));
    out.append(char(1));
    for (int k = 0; k < 64; ++k)
        out.append(char(chromaQuant[kZigzag[k]]));
    // Frame: 8 bits, three components without subsampling.
    out.append("\xFF\xC0", 2);
    // The segment length: 8 fixed bytes plus three per component.
    appendWord(out, 17);
    out.append(char(8));
    appendWord(out, height);
    appendWord(out, width);
    out.append(char(3));
    out.append("\x01\x11\x00\x02\x11\x01\x03\x11\x01", 9);
    // Huffman tables.
    out.append("\xFF\xC4", 2);
    // 2 for the length, then 17 bytes per table (the class/id byte plus 16 counts), then the
    // symbol lists of the two DC and two AC tables.
    appendWord(out, 2 + 4 * 17 + 12 + 12 + 162 + 162);
    appendHuffmanSegment(out, 0x00, kDcLumaBits, kDcValues);
    appendHuffmanSegment(out, 0x10, kAcLumaBits, kAcLumaValues);
    appendHuffmanSegment(out, 0x01, kDcChromaBits, kDcValues);
    appendHuffmanSegment(out, 0x11, kAcChromaBits, kAcChromaValues);
    // Scan header.
    out.append("\xFF\xDA", 2);
    // 2 for the length, 1 for the component count, 2 per component and 3 trailing bytes.
    appendWord(out, 12);
    out.append(char(3));
    out.append("\x01\x00\x02\x11\x03\x11", 6);
    out.append("\x00\x3F\x00", 3);

    BitWriter bits(out);
    // Each component predicts its DC from its own previous block, starting at 0.
    int dcY = 0, dcCb = 0, dcCr = 0;
    const auto *pixels = reinterpret_cast<const uint8_t *>(rgb.constData());
    std::array<double, 64> y{}, cb{}, cr{};
    std::array<int, 64> coefficients{};
    // Blocks go left to right and top to bottom. When the width or height is not a multiple of 8,
    // the clamps below repeat the last column and row to fill the partial block.
    for (int by = 0; by < height; by += 8) {
        for (int bx = 0; bx < width; bx += 8) {
            for (int row = 0; row < 8; ++row) {
                const int py = qMin(by + row, height - 1);
                for (int col = 0; col < 8; ++col) {
                    const int px = qMin(bx + col, width - 1);
                    const uint8_t *p = pixels + (qsizetype(py) * width + px) * 3;
                    const double r = p[0], g = p[1], b = p[2];
                    const int i = row * 8 + col;
                    // Luma is shifted down by 128 to centre it on zero before the DCT. The Cb and
                    // Cr weights each sum to zero, so those values are already centred and need no
                    // shift.
                    y[i] = 0.299 * r + 0.587 * g + 0.114 * b - 128.0;
                    cb[i] = -0.168736 * r - 0.331264 * g + 0.5 * b;
                    cr[i] = 0.5 * r - 0.418688 * g - 0.081312 * b;
                }
            }
            // The Y, Cb and Cr blocks of each position are written one after another, the
            // interleaved order for components without subsampling.
            transform(y, lumaQuant, coefficients);
            encodeBlock(bits, coefficients, dcY, dcLuma, acLuma);
            transform(cb, chromaQuant, coefficients);
            encodeBlock(bits, coefficients, dcCb, dcChroma, acChroma);
            transform(cr, chromaQuant, coefficients);
            encodeBlock(bits, coefficients, dcCr, dcChroma, acChroma);
        }
    }
    // Completes the last partial byte before the end marker goes straight into out.
    bits.flush();
    out.append("\xFF\xD9", 2);
    return out;
}

} // namespace sim
