#pragma once

#include <QtCore/QString>

#include <functional>

namespace Ingest {

// How the creation of one ingest job ended.
struct JobCreation
{
    enum class Outcome {
        Created,
        // The service said no, or could not be reached: nothing was made.
        Refused,
        // The request ended without an answer (a time-out, a server error): the service may have made the
        // job all the same, and it shows under its identity when it did.
        Unanswered,
    };
    Outcome outcome = Outcome::Refused;
    // Why, in words for the user, when it was not created.
    QString reason;
    // The name the job was posted with, made for that one post: the job found later under it is this one.
    QString identity;
};

// Called on the window's thread once a creation ended.
using JobCreationDone = std::function<void(const JobCreation&)>;

} // namespace Ingest
