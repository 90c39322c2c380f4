#pragma once

namespace Mxf {

// The operational pattern a reader serves; the patterns differ in how positions are read.
enum class PatternMode {
    Op1a = 0,
    OpAtom = 1,
    SonyCustom = 2,
};

} // namespace Mxf
