#pragma once

#include <QtCore/QtGlobal>

namespace Binary {
class RbspBitReader;
}

namespace Media {

// nal_unit_type, the low five bits of an H.264 NAL unit's header byte.
enum class H264NalUnitType {
    Unspecified = 0,
    Slice = 1, // a slice of a picture that is not an IDR picture
    PartitionA = 2,
    PartitionB = 3,
    PartitionC = 4,
    IdrSlice = 5,
    Sei = 6,
    Sps = 7,
    Pps = 8,
    AccessUnitDelimiter = 9,
    EndOfSequence = 10,
    EndOfStream = 11,
    Filler = 12,
    SpsExtension = 13,
    Prefix = 14,
    SubsetSps = 15,
    AuxiliarySlice = 19, // a slice of an auxiliary coded picture (alpha)
    SliceExtension = 20,
};

inline H264NalUnitType h264NalUnitType(uint header)
{
    return H264NalUnitType(header & 0x1F);
}

// nal_ref_idc: 0 for a unit no other picture is decoded from.
inline int h264NalRefIdc(uint header)
{
    return int(header >> 5) & 3;
}

// Slices and their data partitions: the units that hold a primary picture (types 1 to 5).
inline bool isH264PrimarySlice(H264NalUnitType type)
{
    return type >= H264NalUnitType::Slice && type <= H264NalUnitType::IdrSlice;
}

// Whether a sequence parameter set of the profile holds chroma_format_idc and what follows it up to
// the scaling matrix.
bool h264ProfileHasChromaFormat(quint32 profileIdc);

// Skips a sequence parameter set's scaling matrix, from seq_scaling_matrix_present_flag on.
void skipH264SeqScalingMatrix(Binary::RbspBitReader& bits, quint32 chromaFormatIdc);

} // namespace Media
