// The system's own identifier of this computer, kept secret by the caller.
#pragma once
#include <string>

#include "os.h"

// The machine id of the installed system, else a weaker stand-in; never empty-handed
// by failing, only by the system having nothing to give.
std::string machine_secret(const Os& os);
