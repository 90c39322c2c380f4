/*
 * Turns stated matrix codes into matrices and names them, and settles an unknown matrix by picture
 * height.
 */
#include "media/format/YcbcrMatrix.h"

namespace Media {

YcbcrMatrix ycbcrMatrixToUse(YcbcrMatrix stated, int lines)
{
    if (stated != YcbcrMatrix::Unknown)
        return stated;
    // A picture of 720 lines gets BT.709 and one of 576 gets BT.601. BT.2020 comes only from a
    // stated matrix, so 2160 lines alone give BT.709.
    return lines >= 720 ? YcbcrMatrix::Bt709 : YcbcrMatrix::Bt601;
}

YcbcrMatrix ycbcrMatrixFromCode(int code)
{
    switch (code) {
    case 1:
        return YcbcrMatrix::Bt709;
    case 5:
    case 6:
        return YcbcrMatrix::Bt601;
    case 9:
        return YcbcrMatrix::Bt2020Ncl;
    default:
        return YcbcrMatrix::Unknown;
    }
}

const char* ycbcrMatrixName(YcbcrMatrix matrix)
{
    switch (matrix) {
    case YcbcrMatrix::Bt601:
        return "BT.601";
    case YcbcrMatrix::Bt709:
        return "BT.709";
    case YcbcrMatrix::Bt2020Ncl:
        return "BT.2020";
    case YcbcrMatrix::Unknown:
        break;
    }
    return "unknown";
}

} // namespace Media
