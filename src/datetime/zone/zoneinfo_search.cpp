// The places searched for the time-zone database; see zoneinfo_search.h.
#include "datetime/zone/zoneinfo_search.h"

#include <cstdlib>
#include <mutex>

namespace quilm::datetime {
namespace {

constexpr const char* kSystemDirectories[] = {"/usr/share/zoneinfo", "/usr/lib/zoneinfo", "/usr/share/lib/zoneinfo",
                                              "/etc/zoneinfo"};

std::mutex packaged_lock;
std::string packaged;  // guarded by packaged_lock

void add(std::vector<std::string>& out, std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!dir.empty()) out.push_back(std::move(dir));
}

}  // namespace

void set_packaged_zoneinfo_directory(std::string directory) {
  std::lock_guard<std::mutex> hold(packaged_lock);
  packaged = std::move(directory);
}

std::vector<std::string> zoneinfo_candidates() {
  std::vector<std::string> out;
  // An empty TZDIR is skipped, as if it were unset.
  if (const char* env = std::getenv("TZDIR"); env && *env) add(out, env);
  for (const char* dir : kSystemDirectories) add(out, dir);
  // The lock covers only the read of `packaged`, so a later set_packaged_zoneinfo_directory shows
  // up in the next call.
  std::lock_guard<std::mutex> hold(packaged_lock);
  add(out, packaged);
  return out;
}

}  // namespace quilm::datetime
