#pragma once

namespace Mxf {

class IPackage;

// What the containers ask of a header reader.
class IReader
{
public:
    IReader() = default;
    virtual ~IReader();
    IReader(const IReader&) = delete;
    IReader& operator=(const IReader&) = delete;

    virtual IPackage* materialPackage() = 0;
    // The file package that the essence container data links to.
    virtual IPackage* essencePackage() = 0;
    virtual IPackage* otherSourcePackage() = 0;
    // 0 none recognised, 1 OP-Atom, 2 OP1a, 3 OP1b, 4 Sony custom.
    virtual int operationalPattern() = 0;
};

} // namespace Mxf
