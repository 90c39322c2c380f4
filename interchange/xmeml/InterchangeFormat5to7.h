#pragma once

#include "interchange/xmeml/XmemlInterchangeFormat.h"

#include <memory>

namespace NLE::FCP {

// xmeml for Final Cut Pro 5 to 7.
class InterchangeFormat5to7 : public XmemlInterchangeFormat
{
public:
    InterchangeFormat5to7()
        : XmemlInterchangeFormat(XmemlFlavour(XmemlFlavour::Kind::Fcp5to7))
    {}
    // A writer for the versions 5, 6 and 7; none for any other.
    static std::unique_ptr<IInterchangeFormat> create(int version);
};

} // namespace NLE::FCP
