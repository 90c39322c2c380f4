#include "ingest/config/OutputFormatOrder.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace Ingest {

namespace {

bool isNumber(const QString& run)
{
    return !run.isEmpty() && run.at(0).isDigit();
}

QStringRef withoutLeadingZeros(const QString& digits)
{
    int first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.midRef(first);
}

// Runs of digits by value, however long (no overflow); anything else by UTF-16 code unit.
int compareRuns(const QString& x, const QString& y)
{
    if (isNumber(x) && isNumber(y)) {
        const QStringRef a = withoutLeadingZeros(x);
        const QStringRef b = withoutLeadingZeros(y);
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }
    return x.compare(y);
}

} // namespace

bool outputFormatFollowsSource(const OutputFormat& format)
{
    return format.frameFormat().frameSize().isNull();
}

void sortOutputFormats(QList<OutputFormat>& formats)
{
    formats.detach();
    std::sort(formats.begin(), formats.end(), outputFormatLessThan);
}

bool outputFormatLessThan(const OutputFormat& a, const OutputFormat& b)
{
    const bool aFollows = outputFormatFollowsSource(a);
    const bool bFollows = outputFormatFollowsSource(b);
    if (aFollows != bFollows)
        return aFollows;
    return naturalLessThan(a.displayName(), b.displayName());
}

bool naturalLessThan(const QString& a, const QString& b)
{
    static const QRegularExpression runs(
        QStringLiteral("^([A-Za-z:\\- ]*)([0-9]*)([A-Za-z:\\- ]*)([0-9]*)([A-Za-z :\\-]*)"));
    const QRegularExpressionMatch left = runs.match(a);
    const QRegularExpressionMatch right = runs.match(b);
    for (int group = 1; group <= 5; ++group) {
        // Equal numbers written differently ("07", "7") go on to the next run: stopping there would
        // make the order inconsistent, which a sort may not survive.
        const int order = compareRuns(left.captured(group), right.captured(group));
        if (order != 0)
            return order < 0;
    }
    return a < b;
}

} // namespace Ingest
