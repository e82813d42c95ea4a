// Builds and searches the zone identifier table (see zone_table.h) from the
// first place of zoneinfo_search.h that offers zone names. Entries
// are indexed by their ASCII-lower-cased name in a hash map; a lookup folds
// the identifier into a stack buffer, so it does not allocate. The directory walk is bounded in depth and in
// entries so that an odd TZDIR cannot make the first lookup run away.
#include "datetime/zone/zone_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "datetime/zone/zoneinfo_search.h"

namespace quilm::datetime {
namespace {

constexpr size_t kMaxNameLength = 255;
constexpr size_t kMaxEntries = 10'000;
constexpr size_t kMaxIndexBytes = size_t{16} << 20;
constexpr int kMaxDepth = 4;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0, >0 comparing a and b ignoring ASCII case.
int compare_folded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = lower(a[i]), y = lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A relative path of plain components made of the bytes zone names use.
bool plausible_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '/' || name.back() == '/') return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '+' || c == '.' || c == '/';
    if (!ok) return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool read_small_file(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > kMaxIndexBytes) {
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  std::fclose(f);
  return ok;
}

// Zone names ("Z name ...") and link names ("L target name") of tzdata.zi.
bool names_from_index(const std::string& dir, std::vector<std::string>& names) {
  std::string text;
  if (!read_small_file(dir + "/tzdata.zi", text)) return false;
  size_t pos = 0;
  while (pos < text.size() && names.size() < kMaxEntries) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.size() < 3 || (line[0] != 'Z' && line[0] != 'L') || line[1] != ' ') continue;
    std::string_view rest = line.substr(2);
    if (line[0] == 'L') {  // skip the target
      const size_t sp = rest.find(' ');
      if (sp == std::string_view::npos) continue;
      rest = rest.substr(sp + 1);
    }
    const std::string_view name = rest.substr(0, rest.find(' '));
    if (plausible_name(name)) names.emplace_back(name);
  }
  return !names.empty();
}

bool is_tzif(const std::filesystem::path& p) {
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return false;
  char magic[4] = {};
  const bool ok = std::fread(magic, 1, 4, f) == 4 && std::string_view(magic, 4) == "TZif";
  std::fclose(f);
  return ok;
}

// Files with the TZif magic below `dir`, leaving out the "posix" and "right"
// copies and the "localtime" and "posixrules" aliases.
void names_from_walk(const std::string& dir, std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  size_t visited = 0;
  for (; !ec && it != end && visited < 4 * kMaxEntries && names.size() < kMaxEntries; it.increment(ec)) {
    ++visited;
    const fs::path& p = it->path();
    const std::string rel = p.lexically_relative(dir).generic_string();
    std::error_code sec;
    if (it->is_directory(sec)) {
      if (it.depth() >= kMaxDepth || rel == "posix" || rel == "right") it.disable_recursion_pending();
      continue;
    }
    if (rel == "localtime" || rel == "posixrules" || !plausible_name(rel)) continue;
    if (it->is_regular_file(sec) && is_tzif(p)) names.push_back(rel);
  }
}

struct Table {
  std::string directory;  // empty when no database was found
  std::vector<std::unique_ptr<ZoneEntry>> entries;  // sorted by folded name, unique when folded
  std::vector<std::string> folded;                  // entries[i]'s name in lower case
  std::unordered_map<std::string_view, const ZoneEntry*> by_folded;
};

std::string_view fold_into(std::string_view name, char* buffer) {
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = lower(name[i]);
  return std::string_view(buffer, name.size());
}

Table build_table() {
  Table t;
  std::vector<std::string> names;
  for (std::string& dir : zoneinfo_candidates()) {
    names = zone_names_in_directory(dir);
    if (names.empty()) continue;
    t.directory = std::move(dir);
    break;
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = compare_folded(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  for (auto& n : names) {
    if (!t.entries.empty() && compare_folded(t.entries.back()->name, n) == 0) continue;
    auto e = std::make_unique<ZoneEntry>();
    e->name = std::move(n);
    t.entries.push_back(std::move(e));
  }
  t.folded.reserve(t.entries.size());
  for (const auto& e : t.entries) {
    t.folded.emplace_back(e->name.size(), '\0');
    fold_into(e->name, t.folded.back().data());
    t.by_folded.emplace(t.folded.back(), e.get());
  }
  return t;
}

const Table& table() {
  static const Table t = build_table();
  return t;
}

}  // namespace

std::vector<std::string> zone_names_in_directory(const std::string& dir) {
  std::vector<std::string> names;
  if (!names_from_index(dir, names)) {
    names.clear();
    names_from_walk(dir, names);
  }
  return names;
}

const ZoneEntry* find_zone_entry(std::string_view identifier) {
  if (identifier.empty() || identifier.size() > kMaxNameLength) return nullptr;
  char buffer[kMaxNameLength];
  const auto& index = table().by_folded;
  const auto it = index.find(fold_into(identifier, buffer));
  return it == index.end() ? nullptr : it->second;
}

const absl::TimeZone* zone_rules(const ZoneEntry& entry) {
  // The file's absolute path: abseil itself would look only in $TZDIR or
  // /usr/share/zoneinfo, not where the table was found.
  std::call_once(entry.once, [&entry] {
    entry.rules_ok = absl::LoadTimeZone(table().directory + "/" + entry.name, &entry.rules);
  });
  return entry.rules_ok ? &entry.rules : nullptr;
}

const std::string& zoneinfo_directory() { return table().directory; }

bool zone_database_found() { return !table().directory.empty(); }

size_t zone_table_size() { return table().entries.size(); }

}  // namespace quilm::datetime
