// The count check every URL function makes first.
#include "url/functions/url_function.h"

namespace quilm::url {

CallAnswer UrlFunction::call(std::vector<Value> args) const {
  ArgumentReader reader(name_, args);
  if (args.size() != arity_)
    return reader.fail("expected " + std::to_string(arity_) + (arity_ == 1 ? " arg" : " args"));
  return body_(reader);
}

}  // namespace quilm::url
