// The two help texts an editor shows for a function: its one-line signature
// ("ROUND(value, decimals?)", "SUM(value, ...)") and its documentation (the
// description, then an "Examples:" block with one "  formula → result" line
// per example). Both are derived from the metadata record, never stored.
#pragma once

#include <string>

#include "core/eval/catalogue.h"

namespace quilm::assist {

std::string rendered_signature(const FunctionRecord& record);
std::string help_text(const FunctionRecord& record);

}  // namespace quilm::assist
