#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace Core {

// Why a call made nothing: converts to any Result, so that a refusal reads
// `return Core::failure(tr("the channel has no ingest server"));`.
struct Failure
{
    QString reason;
};

inline Failure failure(const QString& reason)
{
    return Failure{reason};
}

namespace ResultReason {

// A refusal always has words: one made without them says so rather than nothing.
inline QString given(const QString& reason)
{
    if (!reason.trimmed().isEmpty())
        return reason;
    return QCoreApplication::translate("Core::Result", "no reason was given");
}

} // namespace ResultReason

// What a call that crosses a layer or a thread gives back: the value it made, or the reason it made none, one
// lower-case sentence fit to show in a window after what failed ("Failed to create ingest job for A001: %1.").
// A failed result always holds its reason, so a caller cannot learn "no" without "why".
template <typename T> class [[nodiscard]] Result
{
public:
    Result(const T& value)
        : m_value(value)
    {}
    Result(T&& value)
        : m_value(std::move(value))
    {}
    Result(const Failure& failed)
        : m_reason(ResultReason::given(failed.reason))
    {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }
    // Empty when ok().
    const QString& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

// A call that makes nothing to hand back: done, or the reason it was not.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(const Failure& failed)
        : m_reason(ResultReason::given(failed.reason))
        , m_ok(false)
    {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
    bool m_ok = true;
};

} // namespace Core
