// missionkit survey stopped by Ctrl-C on a terminal: it prints what it has.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/world_files.h"
#include "survey_worlds.h"

namespace mg {

namespace {

// Runs missionkit with standard error on a terminal, and sends SIGINT once
// the progress bar shows there.
struct InterruptedRun {
  int status = 0;
  std::string output;
  std::string terminal;
};

// The child gets a pseudo-terminal as standard error and a pipe as standard output, and the parent
// drains both until the pipe closes. If setup fails, the run comes back with status 0, which reads
// as a normal exit with code 0, so the caller's check for 130 fails.
InterruptedRun interrupt_when_progress_shows(const std::vector<std::string>& args) {
  InterruptedRun run;
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return run;
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  int out[2];
  if (terminal < 0 || pipe(out) != 0) return run;
  std::vector<char*> argv = {const_cast<char*>(MISSIONKIT_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out[1], 1);
    dup2(terminal, 2);
    execv(MISSIONKIT_BINARY, argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // While the parent held this write end, reading out[0] could not reach end of file and the loop
  // would not finish.
  close(out[1]);
  close(terminal);
  bool sent = false;
  pollfd fds[2] = {{controller, POLLIN, 0}, {out[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.terminal, &run.output};
  while (fds[1].fd >= 0) {
    if (poll(fds, 2, 60'000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hangup sets revents without POLLIN, so any event leads to a read, which then reports the
      // end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        // poll skips negative descriptors, so a finished stream stops waking the loop.
        fds[i].fd = -1;
        continue;
      }
      sinks[i]->append(buffer, static_cast<size_t>(got));
    }
    // Searching all the text so far finds the word even when two reads split it.
    if (!sent && run.terminal.find(" seeds") != std::string::npos) {
      kill(pid, SIGINT);
      sent = true;
    }
  }
  waitpid(pid, &run.status, 0);
  close(out[0]);
  close(controller);
  return run;
}

TEST(SurveyInterrupt, CtrlCStopsCleanlyAndPrintsWhatItHas) {
  TempDir dir;
  write_world(dir, survey_sample_world());
  const InterruptedRun run = interrupt_when_progress_shows(
      {"survey", dir.path(), kSurveyWorld, "--mode", "-1", "--jobs", "1"});
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by a signal";
  // 128 + 2, the shell's code for SIGINT, here returned by the program's own exit.
  EXPECT_EQ(WEXITSTATUS(run.status), 130);
  EXPECT_NE(run.terminal.find("%"), std::string::npos) << run.terminal;
  EXPECT_NE(run.output.find("INTERRUPTED: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" of 65536 seeds run"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("outcomes: "), std::string::npos) << run.output;
  EXPECT_EQ(read_world(dir), survey_sample_world());
}

}  // namespace

}  // namespace mg
