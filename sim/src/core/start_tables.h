// The tables the module starts from: the page's texts, or the compiled-in copies
// where the page's text does not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tables.h"

struct StartTables {
  Spec spec;
  Field field;
  Pad take_off;  // pad "H"
};

// Pass the page's texts (the compiled-in ones where the page gave no string). Fails,
// with the message start-up stops on, only when a compiled-in table itself does not
// read or the course has no pad "H".
std::optional<StartTables> start_tables(std::string_view spec_text, std::string_view course_text,
                                        std::string* error = nullptr);
