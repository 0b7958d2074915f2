#include "zel/diag/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "zel/utf8.h"

extern char** environ;

namespace zel::diag {

namespace {

// A tool that exits before reading its input must cost us an EPIPE, not the process.
void ignore_sigpipe_once() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Close-on-exec from the start, so that tools started at the same time on other threads never
// inherit each other's pipe ends (a held write end would keep a reader from seeing its EOF).
bool make_pipe(Fd& read_end, Fd& write_end) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return false;
  read_end.fd = p[0];
  write_end.fd = p[1];
  return true;
}

std::vector<std::string> child_environment(const ProcessSpec& spec) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view key = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [k, v] : spec.env_set) replaced = replaced || k == key;
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [k, v] : spec.env_set) env.push_back(k + "=" + v);
  return env;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attr_);
    // The child gets the ordinary SIGPIPE and an empty signal mask, whatever this thread has.
    sigset_t def;
    sigemptyset(&def);
    sigaddset(&def, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attr_, &def);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

// The child's exit status (-1 when a signal ended it), or none when the wait failed.
std::optional<int> wait_child(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errno != EINTR) return std::nullopt;
  }
}

// Reads what is there; false at end of stream or on a read error.
bool drain(Fd& fd, std::string& sink) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.fd, buf, sizeof buf);
    if (n > 0) {
      sink.append(buf, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

enum class WriteStep { More, Done, Failed };

WriteStep feed(Fd& fd, std::string_view input, std::size_t& written) {
  for (;;) {
    const ssize_t n = ::write(fd.fd, input.data() + written, input.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      return written == input.size() ? WriteStep::Done : WriteStep::More;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return WriteStep::More;
    return WriteStep::Failed;  // EPIPE when the child stopped reading, or no byte accepted
  }
}

// Writes the input while reading both outputs, so that a tool that answers before it has read
// everything can never stall the run.
bool pump(Fd& in, std::string_view input, Fd& out, Fd& err, ToolOutput& result) {
  std::size_t written = 0;
  if (in.fd >= 0 && input.empty()) in.reset();
  if (in.fd >= 0) ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) | O_NONBLOCK);
  while (in.fd >= 0 || out.fd >= 0 || err.fd >= 0) {
    pollfd fds[3];
    int n = 0;
    int in_i = -1, out_i = -1, err_i = -1;
    if (in.fd >= 0) fds[in_i = n++] = {in.fd, POLLOUT, 0};
    if (out.fd >= 0) fds[out_i = n++] = {out.fd, POLLIN, 0};
    if (err.fd >= 0) fds[err_i = n++] = {err.fd, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (in_i >= 0 && fds[in_i].revents) {
      // Also on POLLERR: the write then reports EPIPE.
      const WriteStep step = feed(in, input, written);
      if (step == WriteStep::Failed) return false;
      if (step == WriteStep::Done) in.reset();
    }
    if (out_i >= 0 && fds[out_i].revents && !drain(out, result.out)) out.reset();
    if (err_i >= 0 && fds[err_i].revents && !drain(err, result.err)) err.reset();
  }
  return true;
}

}  // namespace

std::optional<ToolOutput> run_process(const ProcessSpec& spec) {
  ignore_sigpipe_once();
  Fd in_r, in_w, out_r, out_w, err_r, err_w;
  if (spec.input) {
    if (!make_pipe(in_r, in_w)) return std::nullopt;
  } else {
    in_r.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in_r.fd < 0) return std::nullopt;
  }
  if (!make_pipe(out_r, out_w) || !make_pipe(err_r, err_w)) return std::nullopt;

  SpawnSetup setup;
  ::posix_spawn_file_actions_adddup2(&setup.actions_, in_r.fd, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions_, out_w.fd, 1);
  ::posix_spawn_file_actions_adddup2(&setup.actions_, err_w.fd, 2);
  if (!spec.cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&setup.actions_, spec.cwd.c_str());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = child_environment(spec);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  if (::posix_spawnp(&pid, spec.program.c_str(), &setup.actions_, &setup.attr_, argv.data(), envp.data()) != 0)
    return std::nullopt;
  in_r.reset();
  out_w.reset();
  err_w.reset();

  ToolOutput result;
  const bool pumped = pump(in_w, spec.input.value_or(std::string_view{}), out_r, err_r, result);
  in_w.reset();
  out_r.reset();
  err_r.reset();
  if (!pumped) {
    // No result, and the caller does not wait for a child that may keep running; it is still
    // reaped in the background so that no zombie is left behind.
    std::thread([pid] { wait_child(pid); }).detach();
    return std::nullopt;
  }
  const auto status = wait_child(pid);
  if (!status) return std::nullopt;
  result.exit_status = *status;
  return result;
}

std::optional<ToolOutput> run_stdin_tool(const std::string& program, const std::vector<std::string>& args,
                                         std::string_view text) {
  ProcessSpec spec{program, args, text, {}, {}};
  auto raw = run_process(spec);
  if (!raw) return std::nullopt;
  return ToolOutput{utf8::decode_lossy(raw->out), utf8::decode_lossy(raw->err), raw->exit_status};
}

}  // namespace zel::diag
