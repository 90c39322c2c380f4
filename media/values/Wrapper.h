#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QSet>
#include <QtCore/QStringList>

// The container a piece of media is wrapped in, as stored in records (by number and by key).
enum class Wrapper : int {
    Other = 0,
    AVI = 1,
    MXFOpAtom = 2,
    QuickTime = 3,
    MP4 = 4,
    Universal = 5,
    MTS = 6,
    NoWrapper = 7,
    MXFOp1a = 8,
    MXF = 9,
    WAV = 10,
    MatroxOutput = 11,
    R3D = 12
};

inline uint qHash(Wrapper wrapper, uint seed = 0)
{
    return ::qHash(int(wrapper), seed);
}

// Lenient reading of a wrapper name in any letter case: every key and display name reads back as
// its wrapper; "avid" and "mc" read as OP-Atom, texts containing "op1a" as OP1a; unknown texts
// give Other.
Wrapper wrapperFromString(const QString& text);
// The stored key: "mov", "mxfopatom" ...; "other" for a value outside the enumeration.
QString wrapperKey(Wrapper wrapper);
// The name shown to users: "QuickTime", "MXF OpAtom" ...; "Other" for Other and unknown values.
QString wrapperDisplayName(Wrapper wrapper);
// One file suffix per wrapper of the set ("unknown" where a wrapper has none), in its iteration order.
QStringList wrapperSuffixes(const QSet<Wrapper>& wrappers);

Q_DECLARE_METATYPE(Wrapper)
