// Marks harness helpers that walk texts byte by byte (UTF-8 checks, offset
// tables, ASCII tests): they are compiled without coverage instrumentation,
// since their branches say nothing about the code under test and their
// traced comparisons only cost time on every input.
#pragma once

#define UNINSTRUMENTED __attribute__((no_sanitize("coverage")))
