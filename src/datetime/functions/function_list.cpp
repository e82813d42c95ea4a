// Placeholder until the function families land: no functions yet.
#include "datetime/functions/function_list.h"

namespace quilm::datetime {

std::vector<std::shared_ptr<const CustomFunction>> make_datetime_functions() { return {}; }

}  // namespace quilm::datetime
