#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

// "browser.sequences": the entry models of sequences and restore jobs, their drops and panes
Q_DECLARE_LOGGING_CATEGORY(lcSequences)

} // namespace Browser
