#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls. A target defines them through the macros below.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

using TestOneInput = int (*)(const uint8_t* data, size_t size);
using Initialize = int (*)(int* argc, char*** argv);

// The targets linked into this program by name: the replay program holds them all, each registered
// by its FUZZ_TARGET, and runs the one its command line names.
struct Target
{
    TestOneInput testOneInput = nullptr;
    // Null: the shared initialiser of FuzzSupport.cpp.
    Initialize initialize = nullptr;
};
Target* findTarget(const char* name);
struct Registration
{
    Registration(const char* name, TestOneInput testOneInput);
    Registration(const char* name, Initialize initialize);
};

// Reads an input front to back: leading bytes choose what to do, the rest is the text or stream
// under test. Every read succeeds; past the end it gives zeros and empty texts.
class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    quint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A choice among count, from one byte.
    int choice(int count) { return byte() % count; }
    bool flag() { return byte() & 1; }
    // Up to the next NUL byte (which is dropped), else the rest.
    QByteArray field();
    // The bytes not yet read, not copied: they are valid while the input is.
    QByteArray rest();
    // Packets for a decoder: one byte counts them (1 to maxCount), pairs of bytes give their sizes;
    // the rest is cut into them in order, the last taking what remains.
    QList<QByteArray> packets(int maxCount);
    bool atEnd() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Reads a value from the stream; when that succeeds, writes it and reads the written form again, as a
// value that arrives and is passed on would be. Gives whether the first reading succeeded.
template <typename Value> bool readAndRewrite(QDataStream& stream, Value& value)
{
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out << value;
    QDataStream back(written);
    Value again;
    back >> again;
    return true;
}

} // namespace Fuzz

// A target's input function and, where the shared initialiser does not fit it, its own initialiser:
//   FUZZ_TARGET(csv)(const uint8_t* data, size_t size) { ... }
//   FUZZ_INITIALIZER(csv)(int* argc, char*** argv) { ... }
// For libFuzzer (one program per target) they are its entry points; in the replay program, which
// compiles every target into one program, they are functions of their own registered under NAME.
#ifdef RIZIVE_FUZZ_REPLAY
#define FUZZ_TARGET(NAME)                                                                                              \
    static int fuzzTestOneInput_##NAME(const uint8_t*, size_t);                                                        \
    static const Fuzz::Registration fuzzTestOneInputRegistration_##NAME(#NAME, &fuzzTestOneInput_##NAME);              \
    static int fuzzTestOneInput_##NAME
#define FUZZ_INITIALIZER(NAME)                                                                                         \
    static int fuzzInitialize_##NAME(int*, char***);                                                                   \
    static const Fuzz::Registration fuzzInitializeRegistration_##NAME(#NAME, &fuzzInitialize_##NAME);                  \
    static int fuzzInitialize_##NAME
#else
#define FUZZ_TARGET(NAME) extern "C" int LLVMFuzzerTestOneInput
#define FUZZ_INITIALIZER(NAME) extern "C" int LLVMFuzzerInitialize
#endif
