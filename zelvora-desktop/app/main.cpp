// The process entry: builds the application context on a start-up thread with a large stack, then
// hands it with the dialog plugin and the command handler to the window shell.
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "page_assets.h"
#include "test_hooks.h"
#include "zelvora/dispatch.h"
#include "zelvora/shell/context.h"
#include "zelvora/shell/host.h"

namespace {

[[noreturn]] void die(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

[[noreturn]] void run() {
  using namespace zelvora;
  auto builder = shell::Builder::create_default();
  builder.plugin(shell::dialog_plugin());
  builder.invoke_handler(app::with_test_hooks(dispatch_command));
  auto built = shell::build_on_startup_thread(app::make_page_assets(), shell::build_app_context, shell::kStartupStack);
  if (auto* f = std::get_if<shell::StartupFailure>(&built)) {
    if (f->kind == shell::StartupFailure::Kind::Thread) die("unable to create thread with 8MiB stack: " + f->text);
    die("the generated application context failed during its creation: " + f->text);
  }
  auto app = builder.build(std::move(std::get<shell::AppContext>(built)));
  if (!app) die("error while running Zelvora: " + app.error());
  app.value()->run();
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace

int main() { run(); }
