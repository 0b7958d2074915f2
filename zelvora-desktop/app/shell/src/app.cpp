/*
 * Assembles the shell in two steps: a Builder gathers plugins and a command handler, then build()
 * creates the App, whose Host ties them to the platform, and opens it before handing it back.
 */
#include "zelvora/shell/host.h"

namespace zelvora::shell {

App::App(AppContext ctx, std::unique_ptr<Platform> platform, CommandHandler handler, std::vector<Plugin> plugins)
    : ctx_(std::move(ctx)), platform_(std::move(platform)) {
  host_ = std::make_unique<Host>(ctx_, *platform_, std::move(handler), std::move(plugins));
}

zel::Status App::open() { return platform_->open(ctx_, *host_); }

void App::run() { platform_->run(); }

Builder& Builder::plugin(Plugin p) {
  plugins_.push_back(std::move(p));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler h) {
  handler_ = std::move(h);
  return *this;
}

zel::Result<std::unique_ptr<App>> Builder::build(AppContext ctx) {
  // Without a handler every app command gets false, which Host::route answers as command not
  // found.
  auto handler = handler_ ? handler_ : CommandHandler([](Call) { return false; });
  auto app = std::make_unique<App>(std::move(ctx), make_platform(), std::move(handler), std::move(plugins_));
  auto st = app->open();
  if (!st) return zel::fail(st.error());
  return app;
}

}  // namespace zelvora::shell
