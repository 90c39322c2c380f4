/*
 * Gives the interface's destructor its one definition, outside the header.
 */
#include "browser/assets/AbstractRefreshInterface.h"

AbstractRefreshInterface::~AbstractRefreshInterface() = default;
