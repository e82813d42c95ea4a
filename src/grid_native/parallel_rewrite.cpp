/*
 * Rewrites the jobs with one edit by splitting them into contiguous blocks of equal size. All
 * blocks but the first go to new threads, and the first runs on the calling thread. Every thread
 * is joined before rewrite_all returns. A shared flag, read relaxed, makes each worker stop early
 * once any thread runs out of memory. rewrite_all then reports that as a single bad_alloc after
 * the joins.
 */
#include "grid_native/parallel_rewrite.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace quilm::grid {
namespace {

// Below this many formulas a thread costs more than it saves.
constexpr size_t kJobsPerThread = 16384;
constexpr unsigned kMaxThreads = 4;

void rewrite_range(const AxisEdit& edit, RewriteJob* first, RewriteJob* last, std::atomic<bool>& failed) {
  try {
    for (RewriteJob* job = first; job != last && !failed.load(std::memory_order_relaxed); ++job) {
      std::string out = edit.rewrite(job->text);
      // A result is stored only when the text differs, so unchanged jobs keep changed false and an
      // empty result.
      if (out != job->text) {
        job->result = std::move(out);
        job->changed = true;
      }
    }
  } catch (const std::bad_alloc&) {
    failed = true;
  }
}

}  // namespace

void rewrite_all(const AxisEdit& edit, std::vector<RewriteJob>& jobs) {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  // For example, 50,000 jobs on 8 hardware threads give min(8, 4, 3) = 3 threads. Below 16,384
  // jobs this is 0, and the line after raises it to 1.
  const size_t wanted = std::min<size_t>({hardware, kMaxThreads, jobs.size() / kJobsPerThread});
  const size_t threads = std::max<size_t>(1, wanted);
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  // Ceiling division: 50,000 jobs over 3 threads gives 16,667 each, so the blocks are [0,16667),
  // [16667,33334) and [33334,50000).
  const size_t per = (jobs.size() + threads - 1) / threads;
  RewriteJob* base = jobs.data();
  try {
    for (size_t t = 1; t < threads; ++t) {
      size_t from = std::min(jobs.size(), t * per), to = std::min(jobs.size(), (t + 1) * per);
      workers.emplace_back(rewrite_range, std::cref(edit), base + from, base + to, std::ref(failed));
    }
  } catch (...) {
    failed = true;  // a thread that could not start: the work below is skipped, then we fail
  }
  // The calling thread always takes block zero; if the flag is already set, its loop stops before
  // the first job.
  rewrite_range(edit, base, base + std::min(jobs.size(), per), failed);
  for (std::thread& w : workers) w.join();
  if (failed) throw std::bad_alloc();
}

}  // namespace quilm::grid
