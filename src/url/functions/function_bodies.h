// The bodies of the twelve URL functions, each reading its arguments through
// the native-function kit's reader (which has already checked their count).
#pragma once

#include "core/extension/argument_reader.h"
#include "url/functions/url_arguments.h"

namespace quilm::url {

// Components of one absolute URL: component_functions.cpp
CallAnswer url_scheme(ArgumentReader& args);
CallAnswer url_host(ArgumentReader& args);
CallAnswer url_port(ArgumentReader& args);
CallAnswer url_path(ArgumentReader& args);
CallAnswer url_query(ArgumentReader& args);
CallAnswer url_fragment(ArgumentReader& args);
CallAnswer url_valid(ArgumentReader& args);

// path_segment_function.cpp
CallAnswer url_path_segment(ArgumentReader& args);
// param_function.cpp
CallAnswer url_param(ArgumentReader& args);
// codec_functions.cpp
CallAnswer url_encode(ArgumentReader& args);
CallAnswer url_decode(ArgumentReader& args);
// join_function.cpp
CallAnswer url_join(ArgumentReader& args);

}  // namespace quilm::url
