/*
 * Tests the rule that only one copy of the program runs at a time, from the NamedMutex lock up to
 * the real program start. The layers tested are the NamedMutex lock, the CSingleInstanceGuard
 * built on it, and CHarlowinApp's refusal path, whose message boxes are captured by
 * ScriptedMessageBoxes. The real start is run through Probe, which spawns the start probe with its
 * stdout on a pipe and passes the lock name and config folder through the environment. Tests then
 * wait for marker lines such as STARTED or "BOX " plus the box text, and check the exit code. Each
 * test takes a fresh LockName, so tests never share a lock file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <optional>
#include <thread>

#include "app/CHarlowinApp.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"
#include "platform/core/ScriptedMessageBoxes.h"
#include "platform/core/WideText.h"
#include "platform/ui/NamedMutex.h"
#include "support/WxTestEnvironment.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A lock name of this test's own, its file removed at the end.
class LockName {
 public:
  LockName() {
    // The counter combines with the process id, so the first two names in one process end in e.g.
    // "-4242-1" and "-4242-2".
    static int counter = 0;
    m_name = u"Local\\tabrevive-instance-test-" + text::Number(getpid()) + u"-" + text::Number(++counter);
  }
  // Runs even when an ASSERT ends the test early, so the lock file is removed either way.
  ~LockName() { unlink(NamedMutex::LockFilePath(m_name).c_str()); }
  const std::u16string& name() const { return m_name; }

 private:
  std::u16string m_name;
};

TEST(NamedMutexLock, SecondHolderSeesTheFirstUntilItCloses) {
  LockName lock;
  // Starting at 99 makes a Create that never writes the out-parameter fail the checks instead of
  // passing as 0.
  DWORD first = 99, second = 99, third = 99;
  NamedMutex* a = NamedMutex::Create(lock.name(), first);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(first, 0u);
  NamedMutex* b = NamedMutex::Create(lock.name(), second);
  // While `a` is open, the same name reports ERROR_ALREADY_EXISTS to a second holder.
  EXPECT_EQ(second, ERROR_ALREADY_EXISTS);
  delete b;
  delete a;
  // Once both holders are deleted, the name is free again and reports 0.
  NamedMutex* c = NamedMutex::Create(lock.name(), third);
  EXPECT_EQ(third, 0u);
  delete c;
}

TEST(NamedMutexLock, NameBecomesOneFileInTheTemporaryFolder) {
  struct Case {
    std::u16string name;
    std::string file;
  };
  // The part up to the first backslash is dropped, remaining backslashes and slashes become
  // underscores, and ".lock" is appended under /tmp; "Global\\a/b" gives "/tmp/a_b.lock", while a
  // bare ".." or empty remainder gets a leading underscore.
  for (const Case& c : {Case{kInstanceMutexName, "/tmp/{OMBRELLSOFTMSACCESSV4.0_EXE_RUNNING1}.lock"},
                        Case{u"Global\\..\\..\\etc\\passwd", "/tmp/.._.._etc_passwd.lock"},
                        Case{u"Global\\a/b", "/tmp/a_b.lock"}, Case{u"Global\\..", "/tmp/_...lock"},
                        Case{u"Global\\", "/tmp/_.lock"}}) {
    EXPECT_EQ(NamedMutex::LockFilePath(c.name), c.file) << text::ToUtf8(c.name);
  }
}

TEST(InstanceGuard, SecondGuardOfTheSameNameIsRefused) {
  LockName lock;
  CSingleInstanceGuard first(lock.name());
  CSingleInstanceGuard second(lock.name());
  EXPECT_FALSE(first.IsAlreadyRunning());
  // The guard that won the lock keeps its handle in m_hMutex.
  EXPECT_NE(first.m_hMutex, nullptr);
  EXPECT_TRUE(second.IsAlreadyRunning());
}

class RefusedStart : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    // From here until TearDown, every message box the code under test shows is recorded instead of
    // displayed.
    MessageBoxService::Install(&m_boxes);
  }
  void TearDown() override { MessageBoxService::Install(nullptr); }
  LockName m_lock;
  ScriptedMessageBoxes m_boxes;
};

TEST_F(RefusedStart, SecondCopyShowsTheBoxAndOpensNoWindow) {
  CSingleInstanceGuard running(m_lock.name());
  CSingleInstanceGuard mine(m_lock.name());
  // `running` already holds the lock, so `mine` reports already running and InitInstance must stop
  // with one ownerless box.
  CHarlowinApp app(mine);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  auto boxes = m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const auto& box = boxes[0];
  EXPECT_EQ(box.text, u"Another instance of application is already running");
  EXPECT_EQ(box.caption, u"Ombrell Tabrevive(Demo) v22.0");
  EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(box.owner, nullptr);
}

TEST_F(RefusedStart, OleFailureIsReportedBeforeTheInstanceCheck) {
  class OleFailingApp : public CHarlowinApp {
   public:
    using CHarlowinApp::CHarlowinApp;

   protected:
    // The test expects only the OLE box, which shows that InitInstance stops at the OLE failure
    // before the instance check.
    BOOL InitOle() override { return FALSE; }
  };
  CSingleInstanceGuard running(m_lock.name());
  CSingleInstanceGuard mine(m_lock.name());
  OleFailingApp app(mine);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::u16string>{
                                 u"OLE initialization failed.  Make sure that the OLE libraries are the correct version."});
}

// The real program's start in a process of its own (see probe/StartProbe.cpp).
class Probe {
 public:
  Probe(const std::u16string& lock, std::vector<std::string> orders) {
    int out[2];
    // With O_CLOEXEC only the dup2 copy reaches the child; if the pipe fails, m_pid stays -1 and
    // Started() is false.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> env = {"TABREVIVE_PROBE_LOCK=" + text::ToUtf8(lock),
                                    "XDG_CONFIG_HOME=" + TestConfigFolder()};
    for (char** e = environ; *e; ++e) {
      // Inherited copies of the two overridden variables are dropped so each appears once with the
      // test's value; 21 and 16 are the prefix lengths.
      if (std::strncmp(*e, "TABREVIVE_PROBE_LOCK=", 21) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env.push_back(*e);
    }
    std::vector<std::string> args = {APP_START_PROBE};
    args.insert(args.end(), orders.begin(), orders.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so read() returns 0, end of output, once the child side
    // closes.
    close(out[1]);
    m_out = out[0];
  }

  ~Probe() {
    // Only a child whose exit was never collected is killed and reaped.
    if (m_pid > 0 && !m_exitCode) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  // Reads output until a line equal to `line` arrives.
  bool WaitForLine(const std::string& line, std::chrono::seconds timeout = 30s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (HasLine(line)) return true;
      // At end of output no more lines can arrive, so the buffer gets one last check.
      if (!Read(100)) return HasLine(line);
    }
    return false;
  }

  // Takes what output there is, waiting up to waitMs for some; false at its end.
  bool Read(int waitMs) {
    pollfd p{m_out, POLLIN, 0};
    // A timeout or poll error counts as "nothing yet" and keeps the caller looping.
    if (poll(&p, 1, waitMs) <= 0) return true;
    char buffer[512];
    ssize_t n = read(m_out, buffer, sizeof buffer);
    if (n <= 0) return false;
    m_output.append(buffer, static_cast<size_t>(n));
    return true;
  }

  // The leading newline lets a first line match, and the trailing one keeps a partly read line
  // from matching.
  bool HasLine(const std::string& line) const { return ("\n" + m_output).find("\n" + line + "\n") != std::string::npos; }

  std::optional<int> WaitForExit(std::chrono::seconds timeout = 30s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // A signal death maps to 128 plus its number, e.g. SIGKILL (9) gives 137.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        Read(20);  // keeps the pipe from filling up
      }
    }
    // The rest of the output, up to its end.
    for (int i = 0; m_exitCode && i < 50 && Read(100); ++i) {
    }
    return m_exitCode;
  }

  bool IsRunning() {
    int status = 0;
    return !m_exitCode && waitpid(m_pid, &status, WNOHANG) == 0;
  }

  void Kill() {
    kill(m_pid, SIGKILL);
    // Waits with the default timeout and drains the remaining output.
    WaitForExit();
  }

  bool Started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_output;
  std::optional<int> m_exitCode;
};

class ProgramStart : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_DISPLAY(); }
  LockName m_lock;
};

TEST_F(ProgramStart, SecondCopyIsRefusedWhileTheFirstKeepsRunning) {
  std::filesystem::path closeOrder = std::filesystem::path(TestConfigFolder()) / "close-first";
  // The first copy keeps running until the closeOrder file appears.
  Probe first(m_lock.name(), {"close-when-file", closeOrder.string()});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(first.WaitForLine("STARTED"));

  Probe second(m_lock.name(), {});
  EXPECT_TRUE(second.WaitForLine("BOX Another instance of application is already running"));
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_FALSE(second.HasLine("STARTED"));
  EXPECT_TRUE(first.IsRunning());

  // Creating the file tells the first copy to close; the test then expects exit code 16 and the
  // close confirmation box.
  std::ofstream(closeOrder).put('\n');
  EXPECT_EQ(first.WaitForExit(), 16);
  EXPECT_TRUE(first.HasLine("BOX Do you want to close the application?"));
}

TEST_F(ProgramStart, KilledCopyLeavesNothingThatBlocksTheNext) {
  Probe killed(m_lock.name(), {});
  ASSERT_TRUE(killed.WaitForLine("STARTED"));
  // A copy killed without any cleanup must leave no lock that refuses the next start.
  killed.Kill();

  // "close-after" with 0 makes the next copy close right after starting, with the same exit code
  // 16.
  Probe next(m_lock.name(), {"close-after", "0"});
  EXPECT_TRUE(next.WaitForLine("STARTED"));
  EXPECT_EQ(next.WaitForExit(), 16);
}

}  // namespace
