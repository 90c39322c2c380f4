/*
 * Translates container kinds to and from text: a tolerant reader, a key for storage, a display
 * name and file suffixes. The reader has to accept whatever the key and display functions produce,
 * so a new enumerator needs an entry in all three, and one in the suffix switch if it has a file
 * suffix.
 */
#include "media/values/Wrapper.h"

Wrapper wrapperFromString(const QString& text)
{
    // All the literals below are lower case, so the comparisons depend on this conversion.
    const QString t = text.toLower();
    if (t == QLatin1String("avi"))
        return Wrapper::AVI;
    // Plain "mxf" is the stored key and the display name of MXF itself.
    if (t == QLatin1String("mxf"))
        return Wrapper::MXF;
    // The substring test covers both the key "mxfopatom" and the display name "MXF OpAtom", which
    // differ by a space. Plain "mxf" has already returned above.
    if (t == QLatin1String("avid") || t == QLatin1String("mc") || t.contains(QLatin1String("opatom")))
        return Wrapper::MXFOpAtom;
    if (t == QLatin1String("mp4"))
        return Wrapper::MP4;
    // "mov" is the key and "quicktime" the lowered display name; "fcp" is accepted as a further
    // alias.
    if (t == QLatin1String("quicktime") || t == QLatin1String("fcp") || t == QLatin1String("mov"))
        return Wrapper::QuickTime;
    if (t == QLatin1String("universal") || t == QLatin1String("uni"))
        return Wrapper::Universal;
    if (t == QLatin1String("mts"))
        return Wrapper::MTS;
    if (t == QLatin1String("no") || t == QLatin1String("nowrapper"))
        return Wrapper::NoWrapper;
    if (t == QLatin1String("other"))
        return Wrapper::Other;
    // A substring again, matching "mxfop1a" as well as "mxf op1a". A text holding both "opatom"
    // and "op1a" has already returned as MXFOpAtom.
    if (t.contains(QLatin1String("op1a")))
        return Wrapper::MXFOp1a;
    if (t == QLatin1String("wav"))
        return Wrapper::WAV;
    if (t == QLatin1String("matroxoutput"))
        return Wrapper::MatroxOutput;
    if (t == QLatin1String("r3d"))
        return Wrapper::R3D;
    // The key "unknown" has no test of its own and reads back as Other through this line.
    return Wrapper::Other;
}

QString wrapperKey(Wrapper wrapper)
{
    // There is no default case, so compilers that check enum switches can point out a missing
    // enumerator. A number outside the enumeration, cast from a record, reaches the return after
    // the switch.
    switch (wrapper) {
    case Wrapper::Other:
        return QStringLiteral("unknown");
    case Wrapper::AVI:
        return QStringLiteral("avi");
    case Wrapper::MXFOpAtom:
        return QStringLiteral("mxfopatom");
    case Wrapper::QuickTime:
        return QStringLiteral("mov");
    case Wrapper::MP4:
        return QStringLiteral("mp4");
    case Wrapper::Universal:
        return QStringLiteral("universal");
    case Wrapper::MTS:
        return QStringLiteral("mts");
    case Wrapper::NoWrapper:
        return QStringLiteral("nowrapper");
    case Wrapper::MXFOp1a:
        return QStringLiteral("mxfop1a");
    case Wrapper::MXF:
        return QStringLiteral("mxf");
    case Wrapper::WAV:
        return QStringLiteral("wav");
    case Wrapper::MatroxOutput:
        return QStringLiteral("matroxoutput");
    case Wrapper::R3D:
        return QStringLiteral("r3d");
    }
    return QStringLiteral("other");
}

QString wrapperDisplayName(Wrapper wrapper)
{
    switch (wrapper) {
    case Wrapper::AVI:
        return QStringLiteral("AVI");
    case Wrapper::MXFOpAtom:
        return QStringLiteral("MXF OpAtom");
    case Wrapper::QuickTime:
        return QStringLiteral("QuickTime");
    case Wrapper::MP4:
        return QStringLiteral("MP4");
    case Wrapper::Universal:
        return QStringLiteral("Universal");
    case Wrapper::MTS:
        return QStringLiteral("MTS");
    case Wrapper::NoWrapper:
        return QStringLiteral("NoWrapper");
    case Wrapper::MXFOp1a:
        return QStringLiteral("MXF Op1a");
    case Wrapper::MXF:
        return QStringLiteral("MXF");
    case Wrapper::WAV:
        return QStringLiteral("WAV");
    case Wrapper::MatroxOutput:
        return QStringLiteral("MatroxOutput");
    case Wrapper::R3D:
        return QStringLiteral("R3D");
    // Listed to keep the switch complete; it shares the final return with values outside the
    // enumeration.
    case Wrapper::Other:
        break;
    }
    return QStringLiteral("Other");
}

QStringList wrapperSuffixes(const QSet<Wrapper>& wrappers)
{
    QStringList suffixes;
    // QSet iteration order is unspecified, so callers should not rely on the position of a suffix.
    for (Wrapper wrapper : wrappers) {
        switch (wrapper) {
        case Wrapper::AVI:
            suffixes << QStringLiteral("avi");
            break;
        // The three MXF kinds share one suffix and duplicates are kept: a set of MXFOpAtom and
        // MXFOp1a gives "mxf" twice.
        case Wrapper::MXFOpAtom:
        case Wrapper::MXFOp1a:
        case Wrapper::MXF:
            suffixes << QStringLiteral("mxf");
            break;
        case Wrapper::QuickTime:
            suffixes << QStringLiteral("mov");
            break;
        case Wrapper::MP4:
            suffixes << QStringLiteral("mp4");
            break;
        case Wrapper::MTS:
            suffixes << QStringLiteral("mts");
            break;
        case Wrapper::WAV:
            suffixes << QStringLiteral("wav");
            break;
        case Wrapper::R3D:
            suffixes << QStringLiteral("r3d");
            break;
        // Other, Universal, NoWrapper and MatroxOutput end here, as does a value outside the
        // enumeration.
        default:
            suffixes << QStringLiteral("unknown");
            break;
        }
    }
    return suffixes;
}
