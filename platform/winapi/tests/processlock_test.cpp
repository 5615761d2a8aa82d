// Process locks: holders exclude each other within a process and across processes, a timed wait
// gives up, and a lock ends with its holder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <winapi/processlock.h>

TEST(ProcessLock, HoldersExcludeEachOther) {
  qebo::ProcessLock a(u"test.lock/one"), b(u"test.lock/one"), other(u"test.lock/two");
  ASSERT_TRUE(a.Acquire(INFINITE));
  EXPECT_FALSE(b.Acquire(0));
  EXPECT_FALSE(b.Acquire(30));
  EXPECT_TRUE(other.Acquire(0));
  a.Release();
  EXPECT_TRUE(b.Acquire(0));
  EXPECT_TRUE(b.Held());

  // A child process waits for the parent's lock, then gets it once the parent lets go.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    qebo::ProcessLock c(u"test.lock/one");
    char ok = c.Acquire(0) ? 'x' : '0';  // held by the parent
    ok = c.Acquire(5000) ? (ok == '0' ? '1' : 'x') : 'x';
    (void)!write(fds[1], &ok, 1);
    _exit(0);
  }
  usleep(100 * 1000);
  b.Release();
  char got = 0;
  ASSERT_EQ(read(fds[0], &got, 1), 1);
  EXPECT_EQ(got, '1');
  int status = 0;
  waitpid(child, &status, 0);
  // The child's lock ended with it.
  EXPECT_TRUE(a.Acquire(0));
  close(fds[0]);
  close(fds[1]);
}
