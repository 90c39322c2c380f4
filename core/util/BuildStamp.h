#pragma once

namespace Util {

// The source revision (seven hexadecimal digits) and the build time ("dd/MM/yyyy-hh:mm:ss") a program
// carries. The program defines its own (app/BuildStamp.cpp, written when the build is configured); every
// other program that links core (tests, stand-ins, tools) keeps core's fixed ones, so that a commit
// relinks the program alone.
const char* buildStampRevision();
const char* buildStampTime();

} // namespace Util
