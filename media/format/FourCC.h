/*
 * Holds a four-character code as a small value type that can be built and compared at compile time
 * from a literal. Both constructors copy bytes until a zero byte or the fourth byte, and nothing
 * changes a code afterwards except assignment of a whole one. Comparison comes in two strengths:
 * operator== wants the same bytes, equivalent() also accepts the alias pairs. The static accessors
 * give the known codes by name, so that callers need not repeat the literals.
 */
#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

// Declaring the class is enough for the operator's signature below; the source file includes the
// full header.
class QDebug;

// The four-character code of a QuickTime sample description: four bytes in written order, padded
// with zero bytes; the null code is all zero. Codes are case-sensitive and may end in spaces.
class FourCC
{
public:
    constexpr FourCC() = default;
    // The first up to four bytes of a zero-terminated string; the rest stay zero.
    constexpr FourCC(const char* text)
    {
        // A null pointer gives the null code, because text is tested before it is read. The zero
        // test comes before the copy, so a short literal such as "ab" is never read past its
        // terminator. The constructor is implicit, which lets a string literal stand where a
        // FourCC is expected, as in the alias table of equivalent().
        for (int i = 0; text && i < 4 && text[i] != 0; ++i)
            m_bytes[i] = text[i];
    }
    // The text in the local 8-bit encoding, at most four bytes, stopping at a zero byte.
    explicit FourCC(const QString& text);

    // Compared as strings of at most four bytes: codes that differ only after a shared zero byte
    // are equal.
    bool operator==(const FourCC& other) const;
    // Defined through operator== so that the two cannot disagree.
    bool operator!=(const FourCC& other) const { return !(*this == other); }
    // Equal, or one of the known alias pairs ("dvpn"/"dvc ", "s24b"/"in24", "f32l"/"fl32",
    // "f32b"/"fl32").
    bool equivalent(const FourCC& other) const;

    // A code built by the constructors is null exactly when its first byte is zero, since they
    // stop copying there.
    constexpr bool isNull() const { return m_bytes[0] == 0 && m_bytes[1] == 0 && m_bytes[2] == 0 && m_bytes[3] == 0; }
    // The four bytes as Latin-1 (zero bytes included); empty when the first byte is zero.
    QString toString() const;
    // The first byte in the lowest eight bits.
    constexpr quint32 toUInt32() const
    {
        // Each byte goes through quint8 first: char may be signed, and a byte of 0x80 or more
        // would otherwise spread its sign over the higher bits. The shifts give the same number on
        // hosts of either byte order. "avc1" has the bytes 0x61, 0x76, 0x63, 0x31 and gives
        // 0x31637661.
        return quint32(quint8(m_bytes[0])) | quint32(quint8(m_bytes[1])) << 8 | quint32(quint8(m_bytes[2])) << 16
            | quint32(quint8(m_bytes[3])) << 24;
    }

    // The codes the system knows. A trailing space is dropped from the accessor's name ("dvc "
    // is dvc()), and a leading digit gets the prefix "fcc" ("2vuy" is fcc2vuy()).
    static constexpr FourCC R10k() { return FourCC("R10k"); }
    // Each literal in this list has exactly four characters. A shorter one would compile too, but
    // would be padded with zero bytes and match a different code.
    static constexpr FourCC ai15() { return FourCC("ai15"); }
    static constexpr FourCC ai16() { return FourCC("ai16"); }
    static constexpr FourCC ai13() { return FourCC("ai13"); }
    static constexpr FourCC ai12() { return FourCC("ai12"); }
    static constexpr FourCC ai1p() { return FourCC("ai1p"); }
    static constexpr FourCC ai1q() { return FourCC("ai1q"); }
    static constexpr FourCC ai55() { return FourCC("ai55"); }
    static constexpr FourCC ai56() { return FourCC("ai56"); }
    static constexpr FourCC ai53() { return FourCC("ai53"); }
    static constexpr FourCC ai52() { return FourCC("ai52"); }
    static constexpr FourCC ai5p() { return FourCC("ai5p"); }
    static constexpr FourCC ai5q() { return FourCC("ai5q"); }
    static constexpr FourCC avc1() { return FourCC("avc1"); }
    static constexpr FourCC AV1x() { return FourCC("AV1x"); }
    static constexpr FourCC AVin() { return FourCC("AVin"); }
    static constexpr FourCC AVdn() { return FourCC("AVdn"); }
    static constexpr FourCC AVdx() { return FourCC("AVdx"); }
    static constexpr FourCC AVd1() { return FourCC("AVd1"); }
    static constexpr FourCC AVdv() { return FourCC("AVdv"); }
    static constexpr FourCC AVmp() { return FourCC("AVmp"); }
    static constexpr FourCC AVup() { return FourCC("AVup"); }
    static constexpr FourCC CFHD() { return FourCC("CFHD"); }
    static constexpr FourCC AVdh() { return FourCC("AVdh"); }
    static constexpr FourCC dred() { return FourCC("dred"); }
    static constexpr FourCC dvh2() { return FourCC("dvh2"); }
    static constexpr FourCC dvh3() { return FourCC("dvh3"); }
    static constexpr FourCC dvhq() { return FourCC("dvhq"); }
    static constexpr FourCC dvhp() { return FourCC("dvhp"); }
    static constexpr FourCC dvh6() { return FourCC("dvh6"); }
    static constexpr FourCC dvh5() { return FourCC("dvh5"); }
    // The trailing space is part of the code: FourCC("dvc") ends in a zero byte and is not equal
    // to this one. The same holds for raw() and rle().
    static constexpr FourCC dvc() { return FourCC("dvc "); }
    // Differs from dvc() under operator== but matches it under equivalent().
    static constexpr FourCC dvpn() { return FourCC("dvpn"); }
    static constexpr FourCC dvcp() { return FourCC("dvcp"); }
    static constexpr FourCC dvpp() { return FourCC("dvpp"); }
    static constexpr FourCC dv5n() { return FourCC("dv5n"); }
    static constexpr FourCC dv5p() { return FourCC("dv5p"); }
    // Not equal to hvc1(), and not an alias of it either; code that accepts both has to test both.
    static constexpr FourCC hev1() { return FourCC("hev1"); }
    static constexpr FourCC hvc1() { return FourCC("hvc1"); }
    static constexpr FourCC mx3n() { return FourCC("mx3n"); }
    static constexpr FourCC mx3p() { return FourCC("mx3p"); }
    static constexpr FourCC mx4n() { return FourCC("mx4n"); }
    static constexpr FourCC mx4p() { return FourCC("mx4p"); }
    static constexpr FourCC mx5n() { return FourCC("mx5n"); }
    static constexpr FourCC mx5p() { return FourCC("mx5p"); }
    // Distinct from jpeg() at the end of the list, as case counts and no alias joins the two.
    static constexpr FourCC JPEG() { return FourCC("JPEG"); }
    static constexpr FourCC M102() { return FourCC("M102"); }
    static constexpr FourCC MJPG() { return FourCC("MJPG"); }
    static constexpr FourCC m2v1() { return FourCC("m2v1"); }
    static constexpr FourCC mp2v() { return FourCC("mp2v"); }
    static constexpr FourCC mp4v() { return FourCC("mp4v"); }
    static constexpr FourCC SHQ0() { return FourCC("SHQ0"); }
    static constexpr FourCC SHQ1() { return FourCC("SHQ1"); }
    static constexpr FourCC SHQ2() { return FourCC("SHQ2"); }
    static constexpr FourCC SHQ3() { return FourCC("SHQ3"); }
    static constexpr FourCC SHQ4() { return FourCC("SHQ4"); }
    static constexpr FourCC SHQ5() { return FourCC("SHQ5"); }
    static constexpr FourCC SHQ7() { return FourCC("SHQ7"); }
    static constexpr FourCC SHQ9() { return FourCC("SHQ9"); }
    static constexpr FourCC apch() { return FourCC("apch"); }
    static constexpr FourCC apcs() { return FourCC("apcs"); }
    static constexpr FourCC apco() { return FourCC("apco"); }
    static constexpr FourCC apcn() { return FourCC("apcn"); }
    static constexpr FourCC ap4h() { return FourCC("ap4h"); }
    static constexpr FourCC ap4x() { return FourCC("ap4x"); }
    // A C++ name cannot begin with a digit; the prefix is in the name only, not in the bytes.
    static constexpr FourCC fcc2vuy() { return FourCC("2vuy"); }
    static constexpr FourCC v210() { return FourCC("v210"); }
    static constexpr FourCC raw() { return FourCC("raw "); }
    static constexpr FourCC rle() { return FourCC("rle "); }
    static constexpr FourCC SVQ3() { return FourCC("SVQ3"); }
    static constexpr FourCC aivx() { return FourCC("aivx"); }
    static constexpr FourCC xdvc() { return FourCC("xdvc"); }
    static constexpr FourCC xdvb() { return FourCC("xdvb"); }
    static constexpr FourCC xdvd() { return FourCC("xdvd"); }
    static constexpr FourCC xdve() { return FourCC("xdve"); }
    static constexpr FourCC xdvf() { return FourCC("xdvf"); }
    static constexpr FourCC xdv4() { return FourCC("xdv4"); }
    static constexpr FourCC xdv5() { return FourCC("xdv5"); }
    static constexpr FourCC xdv1() { return FourCC("xdv1"); }
    static constexpr FourCC xdva() { return FourCC("xdva"); }
    static constexpr FourCC xdv9() { return FourCC("xdv9"); }
    static constexpr FourCC xd5c() { return FourCC("xd5c"); }
    static constexpr FourCC xd5b() { return FourCC("xd5b"); }
    static constexpr FourCC xd5d() { return FourCC("xd5d"); }
    static constexpr FourCC xd5e() { return FourCC("xd5e"); }
    static constexpr FourCC xd5f() { return FourCC("xd5f"); }
    static constexpr FourCC xd54() { return FourCC("xd54"); }
    static constexpr FourCC xd55() { return FourCC("xd55"); }
    static constexpr FourCC xd51() { return FourCC("xd51"); }
    static constexpr FourCC xd5a() { return FourCC("xd5a"); }
    static constexpr FourCC xd59() { return FourCC("xd59"); }
    static constexpr FourCC xdv3() { return FourCC("xdv3"); }
    static constexpr FourCC xdv2() { return FourCC("xdv2"); }
    static constexpr FourCC xdv6() { return FourCC("xdv6"); }
    static constexpr FourCC xdv7() { return FourCC("xdv7"); }
    static constexpr FourCC xdv8() { return FourCC("xdv8"); }
    static constexpr FourCC hdv3() { return FourCC("hdv3"); }
    static constexpr FourCC hdv2() { return FourCC("hdv2"); }
    static constexpr FourCC hdv6() { return FourCC("hdv6"); }
    static constexpr FourCC hdv7() { return FourCC("hdv7"); }
    static constexpr FourCC hdv8() { return FourCC("hdv8"); }
    static constexpr FourCC hdv4() { return FourCC("hdv4"); }
    static constexpr FourCC hdv5() { return FourCC("hdv5"); }
    static constexpr FourCC hdv1() { return FourCC("hdv1"); }
    static constexpr FourCC hdva() { return FourCC("hdva"); }
    static constexpr FourCC hdv9() { return FourCC("hdv9"); }
    static constexpr FourCC yuy2() { return FourCC("yuy2"); }
    static constexpr FourCC jpeg() { return FourCC("jpeg"); }

private:
    // The initializer supplies the zero padding and lets the constructors be constexpr. No nonzero
    // byte follows a zero one, because both constructors stop at the first zero. With four
    // characters there is no terminator, so reads must be bounded to four bytes.
    char m_bytes[4] = {0, 0, 0, 0};
};

QDebug operator<<(QDebug debug, const FourCC& code);

// Lets Qt containers handle codes as raw bytes without running constructors. This holds because
// the bytes own nothing and all zeros is the null code; a member that owns memory or has a nonzero
// default would break it.
Q_DECLARE_TYPEINFO(FourCC, Q_PRIMITIVE_TYPE);
// Lets a QVariant carry a code. The macro needs the complete class and must stand at global scope.
Q_DECLARE_METATYPE(FourCC)
