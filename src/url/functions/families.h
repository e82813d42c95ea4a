// The URL functions by family. Each family's source file holds its bodies
// and, beside them, one NativeSpec row per function (name, argument counts,
// arity message, body); function_list.cpp only fixes the registration
// order. Every body reads its arguments through the native-function kit's
// reader, which has already checked their count.
#pragma once

#include <span>

#include "core/extension/native_function.h"

namespace quilm::url {

// One argument: "expected 1 arg"; two: "expected 2 args" (the count given
// is not mentioned).
inline constexpr const char* kOneArg = "expected 1 arg";
inline constexpr const char* kTwoArgs = "expected 2 args";

// URL_SCHEME, URL_HOST, URL_PORT, URL_PATH, URL_QUERY, URL_FRAGMENT, URL_VALID.
std::span<const NativeSpec> component_rows();
// URL_PATH_SEGMENT.
std::span<const NativeSpec> path_segment_rows();
// URL_PARAM.
std::span<const NativeSpec> param_rows();
// URL_ENCODE, URL_DECODE.
std::span<const NativeSpec> codec_rows();
// URL_JOIN.
std::span<const NativeSpec> join_rows();

}  // namespace quilm::url
