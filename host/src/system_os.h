// The real operating system of this build, for the code that creates one; the
// core takes any Os, so tests can hand it one with single operations replaced.
#pragma once
#ifdef _WIN32
#include "os_win32.h"
using SystemOs = Win32Os;
#else
#include "os_posix.h"
using SystemOs = PosixOs;
#endif
