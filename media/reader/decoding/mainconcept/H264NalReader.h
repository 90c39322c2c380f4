#pragma once

#include "core/mem/Section.h"

#include <QtCore/QByteArray>

namespace Media {

// The next NAL unit of an Annex B byte stream (start codes 00 00 01 or 00 00 00 01): `nal`
// receives its bytes and `data` moves to its end. The unit's length, -1 when it runs to the end of
// the data, or 0 when no unit starts (also for fewer than 4 bytes) or two start codes are adjacent.
int nextNalUnit(Mem::Section& data, Mem::Section& nal);

// nal_ref_idc and nal_unit_type of a NAL unit and, for slices (types 1, 5 and 19), slice_type:
// 1 for slices and the types 6 to 11, 0 for an empty unit and every other type. sliceType is left
// alone where no slice header is read, also where the unit ends before its slice_type.
int readNalUnit(const Mem::Section& nal, int& nalRefIdc, int& nalUnitType, int& sliceType);

// True when an Annex B access unit holds a picture no other picture is decoded from: slices
// (type 1) all with nal_ref_idc 0, beside nothing but access unit delimiters and filler. Any other
// unit (parameter sets, SEI, an IDR) might be needed later, so it says false.
bool isDisposablePicture(const Mem::Section& accessUnit);

// True when a slice (types 1 to 5) of an Annex B access unit has a nal_ref_idc other than 0: other
// pictures may be decoded from it.
bool isReferencePicture(const Mem::Section& accessUnit);

// True when the bytes hold, after Annex B start codes, both a sequence parameter set (NAL type 7)
// and a picture parameter set (type 8).
bool containsSpsAndPps(const QByteArray& bytes);

// The bytes before the first NAL unit that is not an access unit delimiter, a parameter set or
// filler (types 9, 7, 8, 12): what of a picture's start may be sent again alone.
QByteArray parameterSetPrefix(const QByteArray& bytes);

} // namespace Media
