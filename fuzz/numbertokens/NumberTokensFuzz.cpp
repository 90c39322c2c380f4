// Number tokens in texts a user or a CSV file wrote: widths and offsets of any size, never more
// padding than the cap, sums beyond an int written whole.
#include "FuzzSupport.h"
#include "core/text/NumberPattern.h"

#include <cstdio>
#include <cstdlib>

FUZZ_TARGET(numbertokens)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    qint32 number = 0;
    for (int i = 0; i < 4; ++i)
        number = qint32((quint32(number) << 8) | input.byte());
    const QString text = QString::fromUtf8(input.rest());
    const QString expanded = expandNumberPattern(text, number);
    // Each token gives at most a sign and 32 digits, and never less than nothing, so the text grows
    // by at most 33 characters per two-character token.
    if (expanded.size() > text.size() + text.count(QLatin1String("%n"), Qt::CaseInsensitive) * 33) {
        std::fprintf(stderr, "numbertokens: %d characters from %d\n", int(expanded.size()), int(text.size()));
        std::abort();
    }
    return 0;
}
