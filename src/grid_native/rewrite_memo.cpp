#include "grid_native/rewrite_memo.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "grid_native/digit_runs.h"
#include "grid_native/parallel_rewrite.h"

namespace quilm::grid {
namespace {

// How one digit run of the rewritten text is made from a formula of the class.
struct OutRun {
  int source = -1;          // input run it follows, or -1 for a constant
  int64_t offset = 0;       // added to the source run's value
  bool verbatim = false;    // copy the source run's characters as they are
  std::string constant;     // the text when source is -1
};

// The rewritten text of a class: literal segments around the output runs.
struct Template {
  std::vector<std::string> segments;  // runs.size() + 1 of them
  std::vector<OutRun> runs;
};

// A text split into literal segments and digit runs; the segments are views
// into the text, which must outlive them.
struct Split {
  std::vector<std::string_view> segments;
  std::vector<DigitRun> runs;
};

Split split(std::string_view text) {
  Split s;
  s.runs = digit_runs(text);
  size_t at = 0;
  for (const DigitRun& r : s.runs) {
    s.segments.push_back(text.substr(at, r.offset - at));
    at = r.offset + r.length;
  }
  s.segments.push_back(text.substr(at));
  return s;
}

// The text with the given runs moved by delta, each zero-padded to its
// former width (so that a run written with leading zeros keeps them).
std::string with_runs_moved(std::string_view text, const std::vector<DigitRun>& runs,
                            const std::vector<size_t>& moved, int delta) {
  std::string out;
  size_t at = 0;
  for (size_t j : moved) {
    const DigitRun& run = runs[j];
    out.append(text, at, run.offset - at);
    std::string digits;
    append_decimal(digits, run.value + static_cast<uint64_t>(int64_t{delta}));
    if (digits.size() < run.length) digits.insert(0, run.length - digits.size(), '0');
    out += digits;
    at = run.offset + run.length;
  }
  out.append(text, at);
  return out;
}

// Renders the template for a formula whose text and runs are given into
// `out` (its room reused from formula to formula); false when a value would
// fall below zero.
bool render(const Template& t, std::string_view text, std::span<const DigitRun> runs, std::string& out) {
  out.clear();
  out += t.segments[0];
  for (size_t i = 0; i < t.runs.size(); ++i) {
    const OutRun& r = t.runs[i];
    if (r.source < 0) {
      out += r.constant;
    } else {
      const DigitRun& in = runs[static_cast<size_t>(r.source)];
      if (r.verbatim) {
        out.append(text, in.offset, in.length);
      } else {
        const int64_t v = static_cast<int64_t>(in.value) + r.offset;
        if (v < 0) return false;
        append_decimal(out, static_cast<uint64_t>(v));
      }
    }
    out += t.segments[i + 1];
  }
  return true;
}

// Learns the template of the class of `text` by probing the module's
// rewriting; nothing when the class does not follow one template.
std::optional<Template> learn(const AxisEdit& edit, std::string_view text, const std::vector<DigitRun>& runs,
                              const std::string& key) {
  const std::string base_out = edit.rewrite(text);
  const Split base = split(base_out);
  std::vector<int> source(base.runs.size(), -1);
  // Runs of equal value are equal in every formula of the class (the key
  // says so), so each group of them is moved together.
  std::vector<bool> done(runs.size(), false);
  for (size_t j = 0; j < runs.size(); ++j) {
    if (done[j]) continue;
    if (runs[j].value >= kHugeValue) return std::nullopt;
    std::vector<size_t> group;
    for (size_t k = j; k < runs.size(); ++k)
      if (runs[k].value == runs[j].value) {
        group.push_back(k);
        done[k] = true;
      }
    bool probed = false;
    for (int delta : {1, -1}) {
      if (delta < 0 && runs[j].value == 0) continue;
      const std::string probe = with_runs_moved(text, runs, group, delta);
      const std::vector<DigitRun> probe_runs = digit_runs(probe);
      if (probe_runs.size() != runs.size() || class_key(probe, probe_runs, edit) != key) continue;
      const std::string out_text = edit.rewrite(probe);
      const Split out = split(out_text);  // views into out_text
      if (out.segments != base.segments) return std::nullopt;
      for (size_t i = 0; i < out.runs.size(); ++i) {
        const int64_t d = static_cast<int64_t>(out.runs[i].value) - static_cast<int64_t>(base.runs[i].value);
        if (d == 0) continue;
        if (d != delta || source[i] >= 0) return std::nullopt;
        source[i] = static_cast<int>(j);
      }
      probed = true;
      break;
    }
    if (!probed) return std::nullopt;
  }
  Template t;
  for (std::string_view s : base.segments) t.segments.emplace_back(s);
  for (size_t i = 0; i < base.runs.size(); ++i) {
    const DigitRun& out = base.runs[i];
    const std::string_view out_text(base_out.data() + out.offset, out.length);
    OutRun r;
    r.source = source[i];
    if (r.source < 0) {
      r.constant = std::string(out_text);
    } else {
      const DigitRun& in = runs[static_cast<size_t>(r.source)];
      if (out.value >= kHugeValue) return std::nullopt;
      r.offset = static_cast<int64_t>(out.value) - static_cast<int64_t>(in.value);
      r.verbatim = r.offset == 0 && out_text == text.substr(in.offset, in.length);
    }
    t.runs.push_back(std::move(r));
  }
  // The template must give back what the module wrote for the class's first formula.
  std::string again;
  if (!render(t, text, runs, again) || again != base_out) return std::nullopt;
  return t;
}

struct Class {
  size_t members = 0;
  size_t first = 0;  // index of its first formula
  size_t runs = 0;
  std::optional<Template> shape;
};

}  // namespace

struct RewriteMemo::State {
  const AxisEdit* edit = nullptr;
  std::vector<std::string_view> texts;
  std::vector<const Template*> shape_of;  // nullptr: rewritten directly
  std::vector<size_t> direct_of;          // the index in `direct` of a formula rewritten directly
  std::vector<RewriteJob> direct;
  std::unordered_map<std::string, Class> classes;  // owns the templates
  std::vector<DigitRun> runs;  // a formula's runs, found again when it is rendered
};

RewriteMemo::RewriteMemo(const AxisEdit& edit, std::vector<std::string_view> texts) : state_(new State) {
  State& s = *state_;
  s.edit = &edit;
  s.texts = std::move(texts);
  const size_t n = s.texts.size();
  std::vector<Class*> class_of(n, nullptr);
  std::string key, previous_key;
  Class* previous = nullptr;  // formulas filled down come one class after another
  for (size_t i = 0; i < n; ++i) {
    s.runs.clear();
    append_digit_runs(s.texts[i], s.runs);
    const size_t count = s.runs.size();
    if (count > kMaxRuns) continue;
    class_key(s.texts[i], s.runs, edit, key);
    if (!previous || key != previous_key) {
      auto found = s.classes.find(key);
      if (found == s.classes.end()) found = s.classes.emplace(key, Class{0, i, count, std::nullopt}).first;
      previous = &found->second;
      previous_key.swap(key);
    }
    ++previous->members;
    class_of[i] = previous;
  }
  for (auto& [class_key_text, c] : s.classes) {
    // Learning costs a rewrite per group of runs and one more; smaller classes do not repay it.
    if (c.members >= c.runs + 3) c.shape = learn(edit, s.texts[c.first], digit_runs(s.texts[c.first]), class_key_text);
  }
  s.shape_of.assign(n, nullptr);
  s.direct_of.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (class_of[i] && class_of[i]->shape) {
      s.shape_of[i] = &*class_of[i]->shape;
      continue;
    }
    s.direct_of[i] = s.direct.size();
    s.direct.push_back({s.texts[i], {}, false});
  }
  rewrite_all(edit, s.direct);
}

RewriteMemo::~RewriteMemo() = default;

bool RewriteMemo::result(size_t i, std::string& out) {
  State& s = *state_;
  if (const Template* shape = s.shape_of[i]) {
    s.runs.clear();
    append_digit_runs(s.texts[i], s.runs);
    // A member whose value would fall below zero under the template is
    // rewritten by itself.
    if (!render(*shape, s.texts[i], s.runs, out)) out = s.edit->rewrite(s.texts[i]);
    return out != s.texts[i];
  }
  const RewriteJob& job = s.direct[s.direct_of[i]];
  if (!job.changed) return false;
  out = job.result;
  return true;
}

}  // namespace quilm::grid
