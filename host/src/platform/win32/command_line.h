// Program arguments as a Windows command line, which the started program splits again.
#pragma once
#include <string>

// `argument` as one argument by the usual rules (those of CommandLineToArgvW): left as
// it is unless it is empty or holds a space, tab or quote; else quoted, with the
// backslashes before a quote or the closing quote doubled.
std::wstring command_line_argument(const std::wstring& argument);
