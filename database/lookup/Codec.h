#pragma once

#include "media/values/Wrapper.h"

#include <QtCore/QString>

#include <memory>

namespace Quarn {

// One row of admin.codecs: a codec name within a container wrapper. Made on a thread that has a
// database connection, the codec resolves its row at once (adding the wrapper's and the codec's rows
// when they are new) and afterwards answers from the database; made elsewhere it stays unresolved and
// answers from the wrapper and name it was given.
class Codec
{
public:
    Codec(Wrapper wrapper, const QString& name);
    Codec(const Codec& other);
    Codec& operator=(const Codec& other);
    virtual ~Codec();

    // "codec_id" of the row; -1 while unresolved.
    int id() const;
    QString name() const;
    Wrapper wrapper() const;

private:
    struct CodecPrivate;
    std::unique_ptr<CodecPrivate> d;
};

} // namespace Quarn
