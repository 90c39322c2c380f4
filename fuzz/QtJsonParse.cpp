// Qt 5.15's JSON parser loses what the earlier values of a repeated key held when they are arrays or
// objects (a few dozen bytes a parse). Qt is built without frame pointers, so the fast unwinder stops
// inside its parser at a frame without a name, and no suppression can tell that leak from any other
// allocation of Qt's. In a sanitized fuzz program every parse of ours (they all call this function)
// takes Qt's own with leak checking off for what it allocates: a document that code of ours then loses
// is still found, as the object or container of ours that held it.
#include <QtCore/QJsonDocument>

// gcc says so by a macro; clang by a feature (Qt defines __has_feature as 0 for other compilers).
#if defined(__SANITIZE_ADDRESS__)
#define RIZIVE_FUZZ_QT_JSON_LEAK
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIZIVE_FUZZ_QT_JSON_LEAK
#endif
#endif

#ifdef RIZIVE_FUZZ_QT_JSON_LEAK
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

QJsonDocument QJsonDocument::fromJson(const QByteArray& json, QJsonParseError* error)
{
    using Parse = QJsonDocument (*)(const QByteArray&, QJsonParseError*);
    static const Parse qtParse
        = reinterpret_cast<Parse>(dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
    if (!qtParse)
        qFatal("fuzz: Qt's QJsonDocument::fromJson is not found");
    __lsan::ScopedDisabler leaksOff;
    return qtParse(json, error);
}
#endif
