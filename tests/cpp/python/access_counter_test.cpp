// The access counter on its own: many readers or one writer.
#include "python/frame/access_counter.h"

#include <gtest/gtest.h>

namespace quilm::py {
namespace {

// Two shared acquisitions both succeed. An exclusive one is refused while any reader remains, so
// the first release is not enough; only after the second release does the counter report free and
// grant exclusive access.
TEST(AccessCounter, SharedAccessesStack) {
  AccessCounter counter;
  EXPECT_TRUE(counter.try_acquire(Access::Shared));
  EXPECT_TRUE(counter.try_acquire(Access::Shared));
  EXPECT_FALSE(counter.try_acquire(Access::Exclusive));
  counter.release(Access::Shared);
  EXPECT_FALSE(counter.try_acquire(Access::Exclusive));
  counter.release(Access::Shared);
  EXPECT_TRUE(counter.is_free());
  EXPECT_TRUE(counter.try_acquire(Access::Exclusive));
}

// An exclusive holder blocks a second exclusive acquisition as well as any shared one; once it
// releases, the counter is free again and a reader is admitted.
TEST(AccessCounter, ExclusiveAccessRefusesEveryOther) {
  AccessCounter counter;
  ASSERT_TRUE(counter.try_acquire(Access::Exclusive));
  EXPECT_FALSE(counter.try_acquire(Access::Shared));
  EXPECT_FALSE(counter.try_acquire(Access::Exclusive));
  counter.release(Access::Exclusive);
  EXPECT_TRUE(counter.is_free());
  EXPECT_TRUE(counter.try_acquire(Access::Shared));
}

}  // namespace
}  // namespace quilm::py
