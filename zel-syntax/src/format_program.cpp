// External formatter programs: each program's command line and one run of a program over a text.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "format_budget.h"
#include "zel/fs.h"
#include "zel/syntax/format.h"
#include "zel/syntax/languages.h"
#include "zel/unicode.h"
#include "zel/utf8.h"

// POSIX leaves this declaration to the program; the child is started with the editor's own
// environment through it.
extern char** environ;

namespace zel::syntax {

// Only Prettier gets file_name: the text still arrives on stdin, and the name tells it which
// parser to use. So "a.ts" gives `prettier --stdin-filepath a.ts`. The built-in kinds return
// nothing, as there is no program to run for them.
std::optional<FormatterCommand> formatter_command(Language language, std::string_view file_name) {
  switch (language_row(language).formatter) {
    case Formatter::Prettier: return FormatterCommand{"prettier", {"--stdin-filepath", std::string(file_name)}};
    case Formatter::Ruff: return FormatterCommand{"ruff", {"format", "-"}};
    case Formatter::Rustfmt: return FormatterCommand{"rustfmt", {"--edition", "2021"}};
    case Formatter::Gofmt: return FormatterCommand{"gofmt", {}};
    case Formatter::Tidy:
    case Formatter::Json:
    case Formatter::Toml:
    case Formatter::Markdown: return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// A write to a pipe whose reader has gone must fail with EPIPE instead of ending the editor.
void ignore_sigpipe() {
  // The signal disposition belongs to the whole process, so setting it once serves later runs, and
  // concurrent first runs wait until it is set.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
  });
}

// Owns one descriptor, with -1 for none. It can be moved but not copied, so two owners can never
// close the same number.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    reset();
    fd_ = std::exchange(o.fd_, -1);
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // May be called again on a closed Fd. Callers use this freely, and exchange() reads a closed Fd
  // as "this stream is finished".
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
};

Result<Pipe> make_pipe() {
  int fds[2];
  // Without O_CLOEXEC the child would also inherit our end of its stdin and never see the input
  // end. The duplicates placed on 0, 1 and 2 do not carry the flag, so those three survive exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(fs::os_error_text(errno));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

bool is_not_found(int err) { return err == ENOENT || err == ENOTDIR; }

// Running out of time is a result here, not an error; out and err then hold what was read so far.
struct Collected {
  std::string out, err;
  bool timed_out = false;
};

// Writes the input and drains both outputs together, so a program that answers before it has
// read everything cannot stall the exchange. Write failures only end the writing.
Result<Collected> exchange(Fd& in, Fd& out, Fd& err, std::string_view input,
                           std::chrono::steady_clock::time_point deadline) {
  Collected got;
  std::size_t written = 0;
  // Closing the pipe is how the child learns that the input is over, so with no input it is closed
  // at once.
  if (input.empty()) in.reset();
  // A blocking write larger than the room in the pipe would stop this loop while the child waits
  // for its own output to be drained.
  if (in.get() >= 0) ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) | O_NONBLOCK);
  char buf[65536];
  while (in.get() >= 0 || out.get() >= 0 || err.get() >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    if (in.get() >= 0) fds[n++] = {in.get(), POLLOUT, 0};
    if (out.get() >= 0) fds[n++] = {out.get(), POLLIN, 0};
    if (err.get() >= 0) fds[n++] = {err.get(), POLLIN, 0};
    // Rounded up, so 0.4 ms left becomes 1 ms and not a timeout before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      got.timed_out = true;
      return got;
    }
    // The cap keeps the value within an int; a longer limit is simply waited for in several
    // rounds.
    const int ready = ::poll(fds, n, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(fs::os_error_text(errno));
    }
    for (nfds_t k = 0; k < n; ++k) {
      // Hang-ups and errors also set revents; the read or write below then finds out which it was.
      if (fds[k].revents == 0) continue;
      if (fds[k].fd == in.get()) {
        ssize_t w = ::write(in.get(), input.data() + written, input.size() - written);
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The child may exit or close stdin without reading it all. Its outputs and exit code
        // still decide the outcome.
        if (w <= 0) {
          in.reset();
          continue;
        }
        written += static_cast<std::size_t>(w);
        if (written == input.size()) in.reset();
        continue;
      }
      Fd& src = fds[k].fd == out.get() ? out : err;
      std::string& dst = fds[k].fd == out.get() ? got.out : got.err;
      ssize_t r = ::read(src.get(), buf, sizeof buf);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r < 0) return fail(fs::os_error_text(errno));
      // Zero bytes means that every writer has closed its end.
      if (r == 0) {
        src.reset();
        continue;
      }
      dst.append(buf, static_cast<std::size_t>(r));
    }
  }
  return got;
}

Result<int> wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(fs::os_error_text(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention: a child ended by SIGKILL (9) gives 137, so a death by signal
  // is never taken for success.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

FormatterOutcome run_formatter_program(const std::string& program, const std::vector<std::string>& args,
                                       std::string_view input, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  ignore_sigpipe();
  auto in = make_pipe(), out = make_pipe(), err = make_pipe();
  for (auto* p : {&in, &out, &err})
    if (!p->ok()) return FormatterOutcome::failed(p->error());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in->read.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, out->write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err->write.get(), 2);
  // The child gets the default SIGPIPE back: an ignored signal would survive exec.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t def;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &def);
  // A group of its own, so that a program past its time is ended with whatever it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  // argv borrows the strings of program and args, which outlive the spawn call. The list must end
  // with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // An empty name takes the same path as a program that is not on PATH: not_installed, without a
  // spawn.
  int rc = program.empty() ? ENOENT : posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (is_not_found(rc)) return FormatterOutcome::not_installed();
    return FormatterOutcome::failed(fs::os_error_text(rc));
  }
  // Our copies of the child's ends must go before the exchange. While we held a write end
  // ourselves, reading out or err would never reach the end.
  in->read.reset();
  out->write.reset();
  err->write.reset();

  auto collected = exchange(in->write, out->read, err->read, input, deadline);
  const bool timed_out = collected && collected->timed_out;
  // The negative pid addresses the whole group, whose id is the child's pid. The kill comes before
  // wait_exit, which would otherwise wait for a program that is still running.
  if (timed_out) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
  }
  // After a failed exchange the child must not stay blocked on a pipe we no longer drain.
  in->write.reset();
  out->read.reset();
  err->read.reset();
  // The child is reaped on every path, even when the exchange failed, so that no zombie stays
  // behind. The timeout is tested before the status, because our own kill would show up there as
  // 137.
  auto status = wait_exit(pid);
  if (!collected) return FormatterOutcome::failed(collected.error());
  if (timed_out) return FormatterOutcome::failed(too_long_to_format(limit));
  if (!status) return FormatterOutcome::failed(status.error());
  if (*status != 0) {
    std::string msg(unicode::trim(utf8::decode_lossy(collected->err)));
    return FormatterOutcome::failed(msg.empty() ? "formatter exited non-zero" : msg);
  }
  return FormatterOutcome::output(utf8::decode_lossy(collected->out));
}

}  // namespace zel::syntax
