#pragma once

#include "interchange/xmeml/XmemlInterchangeFormat.h"

#include <memory>

namespace NLE::FCP {

// xmeml in the form Premiere reads.
class InterchangeFormatPremiere : public XmemlInterchangeFormat
{
public:
    InterchangeFormatPremiere()
        : XmemlInterchangeFormat(XmemlFlavour(XmemlFlavour::Kind::Premiere))
    {}
    static std::unique_ptr<IInterchangeFormat> create();
};

} // namespace NLE::FCP
