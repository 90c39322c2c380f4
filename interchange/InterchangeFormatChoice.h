#pragma once

#include "interchange/IInterchangeFormat.h"

// The process-wide interchange writer, chosen from the preferred editing-application kind (0 none,
// 1 Media Composer, 2 Final Cut Pro, 4 Cutloom, 8 Adobe Premiere Pro) and the interchange version
// (5, 6, 7 for xmeml, 10 for fcpxml). Main thread only.

// The writer, built on first use for the current version; null when the version has no writer.
NLE::FCP::IInterchangeFormat* interchangeFormat();
// Stores the version and rebuilds the writer for it and the current kind.
void setInterchangeVersion(int version);
int interchangeVersion();

// Setting the kind does not rebuild the writer: it follows at the next setInterchangeVersion.
int preferredNle();
void setPreferredNle(int kind);

namespace FCP {
// 3, 4 or 5 for the interchange versions 5, 6 and 7 or 10; 5 with a warning for any other.
int xmemlVersion();
} // namespace FCP

// Whether the record holds Premiere-style content that the fcpxml writer cannot carry.
bool needsXmeml(const FCPClipData& clip);
bool needsXmeml(const FCPMultiClipData& multiClip);
bool needsXmeml(const FCPSequenceData& sequence);
bool needsXmeml(const FCPMultiClipSequenceData& sequence);
bool needsXmeml(const FCPFolderData& folder);

// While it lives, a record that needs xmeml is written as version 7 when version 10 is configured;
// the version (and its writer) come back when it ends. Guards nest.
class InterchangeVersionFallback
{
public:
    template <typename Record>
    explicit InterchangeVersionFallback(const Record& record)
        : InterchangeVersionFallback(needsXmeml(record))
    {}
    ~InterchangeVersionFallback();
    InterchangeVersionFallback(const InterchangeVersionFallback&) = delete;
    InterchangeVersionFallback& operator=(const InterchangeVersionFallback&) = delete;

private:
    explicit InterchangeVersionFallback(bool needsXmeml);
    int m_restoreVersion = -1;
};
