// The error of a content-changing sheet operation.
#pragma once

#include <string>
#include <vector>

namespace quilm {

struct EngineError {
  enum class Kind { Cycle, Message } kind = Kind::Message;
  std::vector<std::string> cycle;  // Cycle: the ids, sorted byte-wise
  std::string text;                // Message: an invalid name or definition, a refused payload

  std::string display() const {
    if (kind != Kind::Cycle) return text;
    std::string out = "#CIRCULAR! Cycle detected involving: ";
    for (size_t i = 0; i < cycle.size(); ++i) {
      if (i) out += ", ";
      out += cycle[i];
    }
    return out;
  }
};

}  // namespace quilm
