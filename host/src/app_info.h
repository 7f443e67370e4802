// The `app_info` answer: which program version, on which computer.
#pragma once
#include "json_text.h"
#include "os.h"

// {"device": ..., "version": "0.1.2"}; never fails.
Json app_info(const Os& os);

// A stable text per computer that does not reveal the system's own identifier.
std::string device_id(const Os& os);
