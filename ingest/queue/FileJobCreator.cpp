/*
 * Supplies the start methods that a creator inherits: each runs the matching create method and
 * passes its result to done before returning.
 */
#include "ingest/queue/FileJobCreator.h"

namespace Ingest {

FileJobCreator::~FileJobCreator() = default;

namespace {

JobCreation madeAtOnce(const Core::Result<void>& created)
{
    JobCreation creation;
    // A failed result counts as Refused, so this path never reports Unanswered.
    creation.outcome = created ? JobCreation::Outcome::Created : JobCreation::Outcome::Refused;
    creation.reason = created.reason();
    return creation;
}

} // namespace

void FileJobCreator::startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done)
{
    done(madeAtOnce(createJobFromFile(clip)));
}

void FileJobCreator::startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done)
{
    done(madeAtOnce(createJobFromSequence(sequence)));
}

} // namespace Ingest
