/*
 * Reads a write-ahead journal's 32-byte header and then its frames from disk without looking
 * inside the pages. parseHeader checks the magic, version, page size and header checksum, and
 * returns the checksum as the seed for the first frame. read then walks frames of 24 header bytes
 * plus one page each, carrying the running checksum from frame to frame and stopping at the first
 * frame that does not fit. headerSalt applies the same header check to bytes already in memory.
 */
#include "bank/engine/WalFile.h"

#include <QFile>

#include <array>

namespace bank {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;
constexpr quint32 kMagic = 0x377f0682; // the low bit says the checksums are computed on big-endian words
constexpr quint32 kVersion = 3007000;

quint32 bigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint32 littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[3]) << 24) | (quint32(b[2]) << 16) | (quint32(b[1]) << 8) | quint32(b[0]);
}

// The engine's running checksum over 32-bit words, continued from `sum`; `size` is a multiple of 8.
void checksum(bool bigEndianWords, const char *data, qsizetype size, std::array<quint32, 2> &sum)
{
    quint32 s1 = sum[0];
    quint32 s2 = sum[1];
    // Each pair of words feeds two sums that depend on each other, so word order matters; bytes
    // past the last full 8 are skipped.
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const quint32 a = bigEndianWords ? bigEndian32(data + i) : littleEndian32(data + i);
        const quint32 b = bigEndianWords ? bigEndian32(data + i + 4) : littleEndian32(data + i + 4);
        s1 += a + s2;
        s2 += b + s1;
    }
    sum = {s1, s2};
}

bool validPageSize(quint32 size)
{
    // A power of two from 512 to 65536: 4096 & 4095 is 0 and passes, while 3000 fails.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The header's page size and checksum seed when the header is valid.
bool parseHeader(const QByteArray &header, quint32 *pageSize, bool *bigEndianWords, std::array<quint32, 2> *sum)
{
    if (header.size() < kHeaderSize)
        return false;
    const quint32 magic = bigEndian32(header.constData());
    // The low bit of the magic is masked off, so either word order matches.
    if ((magic & ~1u) != kMagic || bigEndian32(header.constData() + 4) != kVersion)
        return false;
    quint32 size = bigEndian32(header.constData() + 8);
    // A stored 1 is read as a page size of 65536.
    if (size == 1)
        size = 65536;
    if (!validPageSize(size))
        return false;
    std::array<quint32, 2> computed = {0, 0};
    // The checksum covers the first 24 header bytes and must equal the two words stored after
    // them; the result seeds the first frame's checksum.
    checksum(magic & 1, header.constData(), 24, computed);
    if (computed[0] != bigEndian32(header.constData() + 24) || computed[1] != bigEndian32(header.constData() + 28))
        return false;
    *pageSize = size;
    *bigEndianWords = magic & 1;
    *sum = computed;
    return true;
}

} // namespace

QByteArray WalFile::headerSalt(const QByteArray &header)
{
    quint32 pageSize = 0;
    bool bigEndianWords = false;
    std::array<quint32, 2> sum = {0, 0};
    // Bytes 16 to 23 are returned only when the whole header checks out.
    return parseHeader(header, &pageSize, &bigEndianWords, &sum) ? header.mid(16, 8) : QByteArray();
}

WalFile WalFile::read(const QString &path)
{
    WalFile wal;
    QFile file(path);
    // A missing or unreadable file yields a journal with no valid header and no commits.
    if (!file.open(QIODevice::ReadOnly))
        return wal;
    const QByteArray header = file.read(kHeaderSize);
    quint32 pageSize = 0;
    bool bigEndianWords = false;
    std::array<quint32, 2> sum = {0, 0};
    if (!parseHeader(header, &pageSize, &bigEndianWords, &sum))
        return wal;
    wal.validHeader = true;
    wal.salt = header.mid(16, 8);

    // One buffer, reused for every frame, holds a frame header and its page.
    QByteArray frame(kFrameHeaderSize + qsizetype(pageSize), Qt::Uninitialized);
    for (int index = 1;; ++index) {
        if (file.read(frame.data(), frame.size()) != frame.size())
            break;
        const char *head = frame.constData();
        // A frame whose salt differs from the header's, or whose first word is zero, ends the
        // walk.
        if (frame.mid(8, 8) != wal.salt || bigEndian32(head) == 0)
            break;
        // The checksum runs over the first 8 frame-header bytes and then the page, continued from
        // the previous frame's sum; only a matching frame advances sum.
        std::array<quint32, 2> next = sum;
        checksum(bigEndianWords, head, 8, next);
        checksum(bigEndianWords, head + kFrameHeaderSize, qsizetype(pageSize), next);
        if (next[0] != bigEndian32(head + 16) || next[1] != bigEndian32(head + 20))
            break;
        sum = next;
        if (bigEndian32(head + 4) != 0) // a commit frame: everything up to here is one whole transaction
            wal.committedFrames = index;
    }
    // Frames read after the last commit frame are not counted.
    return wal;
}

} // namespace bank
