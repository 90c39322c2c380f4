#include "ingest/queue/FileJobCreator.h"

namespace Ingest {

FileJobCreator::~FileJobCreator() = default;

namespace {

JobCreation madeAtOnce(bool created, const QString& reason)
{
    JobCreation creation;
    creation.outcome = created ? JobCreation::Outcome::Created : JobCreation::Outcome::Refused;
    creation.reason = reason;
    return creation;
}

} // namespace

void FileJobCreator::startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done)
{
    QString reason;
    const bool created = createJobFromFile(clip, &reason);
    done(madeAtOnce(created, reason));
}

void FileJobCreator::startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done)
{
    QString reason;
    const bool created = createJobFromSequence(sequence, &reason);
    done(madeAtOnce(created, reason));
}

} // namespace Ingest
