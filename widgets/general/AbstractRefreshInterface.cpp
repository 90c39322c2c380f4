/*
 * Anchors the interface's virtual table by defining its destructor out of line.
 */
#include "widgets/general/AbstractRefreshInterface.h"

AbstractRefreshInterface::~AbstractRefreshInterface() = default;
