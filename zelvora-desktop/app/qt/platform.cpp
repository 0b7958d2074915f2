// The window shell on Qt 6 WebEngine: one widget window with a web view each, the page served from
// memory on the zelvora scheme, its messages carried over a web channel per view.
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "dialogs.h"
#include "page_assets.h"
#include "zelvora/shell/dialog.h"
#include "zelvora/shell/engine_switches.h"
#include "zelvora/shell/host.h"
#include "zelvora/shell/menu.h"
#include "zelvora/shell/platform.h"

namespace zelvora::shell {

namespace {

constexpr const char* kScheme = "zelvora";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QUrl& u) { return u.toString(QUrl::FullyEncoded).toStdString(); }

bool automation() {
  const char* a = std::getenv("ZELVORA_AUTOMATION");
  return a && std::string(a) == "1";
}

// Chromium reads these when it starts. Its sandbox refuses to run as root; the DevTools port is for
// the desktop suite only, so it opens only under automation and only on the loopback interface.
void prepare_engine_environment() {
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    std::fprintf(stderr, "zelvora: running as root, so the page runs without the Chromium sandbox\n");
  }
  unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
  const char* port = std::getenv("ZELVORA_DEVTOOLS_PORT");
  unsigned n = 0;
  if (automation() && port) {
    const std::string_view p(port);
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
    if (ec == std::errc() && end == p.data() + p.size() && n > 0 && n < 65536) {
      setenv("QTWEBENGINE_REMOTE_DEBUGGING", ("127.0.0.1:" + std::to_string(n)).c_str(), 1);
    }
  }
  // No WebRTC traffic: without a proxy no UDP is used, so a peer connection gathers no candidates
  // and sends no STUN request.
  const char* given = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string flags = engine_switches(given ? given : "", automation());
  flags += " --force-webrtc-ip-handling-policy=disable_non_proxied_udp --webrtc-ip-handling-policy=disable_non_proxied_udp";
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  // The desktop's own file chooser rather than Qt's.
  if (!std::getenv("QT_QPA_PLATFORMTHEME")) setenv("QT_QPA_PLATFORMTHEME", "gtk3", 1);
}

// Qt stops the process when it cannot open its display; make that the program's start-up failure.
void startup_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return;
  }
  std::fprintf(stderr, "error while running Zelvora: %s\n", qPrintable(text));
  std::fflush(stderr);
  std::_Exit(101);
}

// The bridge posts to WebKit's message port; here the same port is the web channel's "zelvora"
// object, and messages posted before the channel is up wait for it in order.
constexpr const char* kPortShim = R"JS(
(function () {
  "use strict";
  var queue = [];
  var port = null;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    port = channel.objects.zelvora;
    port.hello();
    queue.forEach(function (m) { port.post(m); });
    queue = null;
  });
  var handler = Object.freeze({ postMessage: function (m) { if (port) port.post(String(m)); else queue.push(String(m)); } });
  Object.defineProperty(window, "webkit", { value: Object.freeze({ messageHandlers: Object.freeze({ zelvora: handler }) }) });
})();
)JS";

// A served file's body read from the string it came in: a reply of megabytes is not copied again.
class StringBuffer : public QBuffer {
 public:
  StringBuffer(std::string body, QObject* parent) : QBuffer(parent), body_(std::move(body)) {
    setData(QByteArray::fromRawData(body_.data(), static_cast<qsizetype>(body_.size())));
    open(QIODevice::ReadOnly);
  }

 private:
  std::string body_;
};

class SchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  explicit SchemeHandler(Host& host) : host_(host) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    guarded("serving a page file", [&] {
      if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
      }
      ServedFile f = host_.serve(s(job->requestUrl()));
      if (f.status != 200) {
        job->fail(f.status == 404 ? QWebEngineUrlRequestJob::UrlNotFound : QWebEngineUrlRequestJob::RequestFailed);
        return;
      }
      // This engine sends no response headers: a document carries its policy itself.
      for (const auto& [k, v] : f.headers) {
        if (k == "Content-Security-Policy" && f.mime == "text/html") f.body = with_policy_meta(f.body, v);
      }
      job->reply(QByteArray::fromStdString(f.mime), new StringBuffer(std::move(f.body), job));
    });
  }

 private:
  Host& host_;
};

class Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, QObject* parent, bool console) : QWebEnginePage(profile, parent), console_(console) {}
  std::function<bool()> on_reload;  // true: the page takes the reload over

 protected:
  // The window stays on the application's own page: a link or a dropped file does not replace it,
  // and a reload first asks the page, which may hold unsaved changes.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    if (type == NavigationTypeReload && main_frame) {
      bool taken = false;
      guarded("a reload", [&] { taken = on_reload && on_reload(); });
      if (taken) return false;
    }
    bool allow = false;
    const std::string uri = s(url);
    guarded("a navigation", [&] { allow = Host::navigation_allowed(uri); });
    if (!allow) std::fprintf(stderr, "zelvora: blocked navigation to %s\n", uri.c_str());
    return allow;
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    std::fprintf(stderr, "zelvora: refused to open a new window\n");
    return nullptr;
  }
  // The page's confirm box, for when the shell's message box fails.
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    bool ok = false;
    guarded("a confirm box", [&] { ok = qt::confirm(qobject_cast<QWidget*>(parent()), confirm_options(message.toStdString())); });
    return ok;
  }
  void javaScriptAlert(const QUrl&, const QString& message) override {
    guarded("an alert box", [&] {
      QWidget* owner = qobject_cast<QWidget*>(parent());
      QMessageBox box(QMessageBox::Information, QStringLiteral("Message"), message, QMessageBox::Ok, owner);
      box.setTextFormat(Qt::PlainText);
      box.exec();
    });
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                const QString& source) override {
    if (console_) std::printf("console: %s (%s:%d)\n", qPrintable(message), qPrintable(source), line);
  }

 private:
  bool console_;
};

// The object the page's port reaches over the web channel.
class Bridge : public QObject {
  Q_OBJECT
 public:
  Bridge(std::function<void(std::string)> post, std::function<void()> hello, QObject* parent)
      : QObject(parent), post_(std::move(post)), hello_(std::move(hello)) {}
  Q_INVOKABLE void post(const QString& message) {
    guarded("a page message", [&] { post_(message.toStdString()); });
  }
  // A new document has connected: the page before it and its listeners are gone.
  Q_INVOKABLE void hello() { guarded("a page start", hello_); }

 private:
  std::function<void(std::string)> post_;
  std::function<void()> hello_;
};

class View : public QWebEngineView {
 public:
  std::function<bool()> on_close;  // true keeps the window open

 protected:
  // In place of the engine's menu (Back, Reload, Save page, View source): the editing actions only.
  void contextMenuEvent(QContextMenuEvent* e) override {
    guarded("a context menu", [&] {
      const QWebEngineContextMenuRequest* r = lastContextMenuRequest();
      MenuSpot spot;
      if (r) {
        const auto f = r->editFlags();
        spot.editable = r->isContentEditable();
        spot.can_cut = f.testFlag(QWebEngineContextMenuRequest::CanCut);
        spot.can_copy = f.testFlag(QWebEngineContextMenuRequest::CanCopy) || !r->selectedText().isEmpty();
        spot.can_paste = f.testFlag(QWebEngineContextMenuRequest::CanPaste);
        spot.can_select_all = f.testFlag(QWebEngineContextMenuRequest::CanSelectAll);
      }
      const std::vector<EditAction> actions = menu_actions(spot);
      note_for_tests(menu_note(actions));
      if (actions.empty()) return;
      auto* menu = new QMenu(this);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      for (EditAction a : actions) {
        static constexpr QWebEnginePage::WebAction kAction[] = {QWebEnginePage::Cut, QWebEnginePage::Copy,
                                                                 QWebEnginePage::Paste, QWebEnginePage::SelectAll};
        const QWebEnginePage::WebAction wa = kAction[static_cast<int>(a)];
        menu->addAction(QString::fromUtf8(menu_label(a).data(), static_cast<qsizetype>(menu_label(a).size())), this,
                        [this, wa] { page()->triggerAction(wa); });
      }
      menu->popup(e->globalPos());
    });
  }
  void closeEvent(QCloseEvent* e) override {
    bool keep = false;
    guarded("a close request", [&] { keep = on_close(); });
    if (keep) e->ignore();
    else e->accept();
  }
};

struct Window {
  std::string label;
  View* view = nullptr;  // the top-level widget; owns page, channel and bridge
  Page* page = nullptr;
  bool open = true;
  bool dragging = false;
};

class QtPlatform : public Platform, public QObject {
 public:
  zel::Status open(const AppContext& ctx, Host& host) override;
  void run() override;
  void post(std::function<void()> fn) override;
  void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override;
  void eval(const std::string& window, const std::string& script) override;
  // runJavaScript copies the script's text to the page's process and compiles it there, which costs
  // several times what the page's request over the scheme does once a reply is this large.
  std::size_t held_reply_size() const override { return 128 * 1024; }
  void destroy(const std::string& window) override;
  void open_dialog(const std::string& window, const OpenOptions& options,
                   std::function<void(std::vector<std::string>)> done) override;
  void save_dialog(const std::string& window, const SaveOptions& options,
                   std::function<void(std::optional<std::string>)> done) override;
  void message_dialog(const std::string& window, const MessageOptions& options,
                      std::function<void(std::string)> done) override;

 protected:
  bool eventFilter(QObject* target, QEvent* e) override;

 private:
  Window* find(const std::string& label);
  Window* owner(QObject* target);
  void open_window(const WindowConfig& cfg);
  void closed(Window* w);
  QWebEngineScript page_script() const;
  bool on_drag(Window* w, QWidget* target, QEvent* e);

  const AppContext* ctx_ = nullptr;
  Host* host_ = nullptr;
  std::unique_ptr<QApplication> app_;
  QWebEngineProfile* profile_ = nullptr;
  std::unique_ptr<SchemeHandler> scheme_;
  std::deque<std::unique_ptr<Window>> windows_;
  // Workers post while the application object lives; run() ends it under the lock.
  std::mutex post_mu_;
  bool accepting_posts_ = false;
};

zel::Status QtPlatform::open(const AppContext& ctx, Host& host) {
  ctx_ = &ctx;
  host_ = &host;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (!(x && *x) && !(wl && *wl)) return zel::fail("failed to open the display");
  prepare_engine_environment();

  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // No argv: the program takes no options, whatever it is started with.
  static int argc = 1;
  static char name[] = "zelvora";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(startup_messages);
  app_ = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  // The engine's start-up report is for its developers; QT_LOGGING_RULES can still ask for it.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  QApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(q(ctx.identifier));
  {
    std::lock_guard lk(post_mu_);
    accepting_posts_ = true;
  }

  profile_ = new QWebEngineProfile(q(ctx.identifier), app_.get());
  profile_->setPersistentStoragePath(q(user_data_dir(ctx.identifier)));
  profile_->setCachePath(q(user_cache_dir(ctx.identifier)));
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile_->setSpellCheckEnabled(false);
  scheme_ = std::make_unique<SchemeHandler>(host);
  profile_->installUrlSchemeHandler(kScheme, scheme_.get());
  profile_->scripts()->insert(page_script());
  app_->installEventFilter(this);
  for (const auto& w : ctx.windows) open_window(w);
  return zel::ok_status();
}

// The web channel's client, the port shim and the bridge, in this order, before the page's scripts.
QWebEngineScript QtPlatform::page_script() const {
  QFile channel(":/qtwebchannel/qwebchannel.js");
  channel.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  script.setName("zelvora-bridge");
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(QString::fromUtf8(channel.readAll()) + kPortShim + q(std::string(app::bridge_script())));
  return script;
}

void QtPlatform::open_window(const WindowConfig& cfg) {
  auto w = std::make_unique<Window>();
  Window* self = w.get();
  w->label = cfg.label;
  w->view = new View();
  w->view->setWindowTitle(q(cfg.title));
  w->view->resize(cfg.width, cfg.height);
  w->view->setMinimumSize(cfg.min_width, cfg.min_height);
  if (!cfg.resizable) w->view->setFixedSize(cfg.width, cfg.height);
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (cfg.closable) flags |= Qt::WindowCloseButtonHint;
  if (cfg.minimizable) flags |= Qt::WindowMinimizeButtonHint;
  if (cfg.maximizable) flags |= Qt::WindowMaximizeButtonHint;
  if (!cfg.decorated) flags |= Qt::FramelessWindowHint;
  w->view->setWindowFlags(flags);
  const QImage icon(ctx_->icon.data(), kIconSide, kIconSide, kIconSide * 4, QImage::Format_RGBA8888);
  w->view->setWindowIcon(QIcon(QPixmap::fromImage(icon.copy())));
  w->view->setAcceptDrops(cfg.drag_drop);
  w->view->on_close = [this, self] {
    if (host_->on_close_requested(self->label)) return true;
    closed(self);
    return false;
  };

  w->page = new Page(profile_, w->view, automation());
  w->page->on_reload = [this, self] { return host_->on_reload_requested(self->label); };
  QWebEngineSettings* st = w->page->settings();
  st->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  st->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  st->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  st->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  st->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  st->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  // The page's Copy buttons write the clipboard; reading it stays refused.
  st->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
  st->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  st->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  auto* channel = new QWebChannel(w->page);
  // Each view has its own channel and bridge, so a message is attributed to the view that sent it.
  channel->registerObject(
      "zelvora", new Bridge([this, self](std::string text) { host_->on_message(self->label, s(self->page->url()), text); },
                            [this, self] { host_->on_page_reset(self->label); }, channel));
  w->page->setWebChannel(channel, QWebEngineScript::MainWorld);
  QObject::connect(w->page, &QWebEnginePage::renderProcessTerminated, w->page,
                   [this, self](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                     if (status == QWebEnginePage::NormalTerminationStatus) return;
                     guarded("a page process end", [&] {
                       // With the page gone nobody could answer a close request: forget its listeners.
                       std::fprintf(stderr, "zelvora: the page of window %s ended unexpectedly\n", self->label.c_str());
                       host_->on_page_reset(self->label);
                     });
                   });
  w->view->setPage(w->page);
  w->page->load(QUrl(q(std::string(kOrigin) + "/" + cfg.page)));
  if (cfg.visible) w->view->show();
  if (cfg.focus) w->view->activateWindow();
  windows_.push_back(std::move(w));
}

void QtPlatform::run() {
  if (std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->open; })) app_->exec();
  // Pages go before their profile, the profile before the engine, so web storage is written out.
  {
    std::lock_guard lk(post_mu_);
    accepting_posts_ = false;
  }
  for (auto& w : windows_) delete w->view;
  windows_.clear();
  delete profile_;
  profile_ = nullptr;
  app_.reset();
}

void QtPlatform::post(std::function<void()> fn) {
  std::lock_guard lk(post_mu_);
  if (!accepting_posts_) return;
  QMetaObject::invokeMethod(
      app_.get(), [fn = std::move(fn)] { guarded("posted work", fn); }, Qt::QueuedConnection);
}

void QtPlatform::post_after(std::chrono::milliseconds delay, std::function<void()> fn) {
  QTimer::singleShot(delay, app_.get(), [fn = std::move(fn)] { guarded("timed work", fn); });
}

Window* QtPlatform::find(const std::string& label) {
  for (auto& w : windows_) {
    if (w->label == label && w->open) return w.get();
  }
  return nullptr;
}

Window* QtPlatform::owner(QObject* target) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (!widget) return nullptr;
  for (auto& w : windows_) {
    if (w->open && (widget == w->view || w->view->isAncestorOf(widget))) return w.get();
  }
  return nullptr;
}

void QtPlatform::eval(const std::string& label, const std::string& script) {
  if (Window* w = find(label)) w->page->runJavaScript(q(script));
}

void QtPlatform::closed(Window* w) {
  w->open = false;
  w->view->hide();
  if (std::none_of(windows_.begin(), windows_.end(), [](const auto& x) { return x->open; })) QCoreApplication::quit();
}

void QtPlatform::destroy(const std::string& label) {
  if (Window* w = find(label)) closed(w);
}

bool QtPlatform::eventFilter(QObject* target, QEvent* e) {
  switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
      Window* w = owner(target);
      if (!w || !w->view->acceptDrops()) return false;
      bool taken = false;
      guarded("a drag", [&] { taken = on_drag(w, static_cast<QWidget*>(target), e); });
      return taken;
    }
    default:
      return false;
  }
}

// Files dragged in from outside become the page's drag-and-drop events; drags within the page are
// the page's own business.
bool QtPlatform::on_drag(Window* w, QWidget* target, QEvent* e) {
  if (e->type() == QEvent::DragLeave) {
    if (!w->dragging) return false;
    w->dragging = false;
    host_->on_drag_drop(w->label, {DragDrop::Kind::Leave, {}, 0, 0});
    return true;
  }
  auto* d = static_cast<QDropEvent*>(e);
  if (d->source() || !d->mimeData()->hasUrls()) return false;
  std::vector<std::string> paths;
  for (const QUrl& u : d->mimeData()->urls()) {
    if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
  }
  const QPoint at = target->mapTo(w->view, d->position().toPoint());
  d->setDropAction(Qt::CopyAction);
  d->accept();
  if (e->type() == QEvent::DragEnter) {
    w->dragging = true;
    host_->on_drag_drop(w->label, {DragDrop::Kind::Enter, paths, at.x(), at.y()});
  } else if (e->type() == QEvent::DragMove) {
    host_->on_drag_drop(w->label, {DragDrop::Kind::Over, {}, at.x(), at.y()});
  } else {
    w->dragging = false;
    host_->on_drag_drop(w->label, {DragDrop::Kind::Drop, paths, at.x(), at.y()});
  }
  return true;
}

void QtPlatform::open_dialog(const std::string& window, const OpenOptions& options,
                             std::function<void(std::vector<std::string>)> done) {
  Window* w = find(window);
  qt::open_dialog(w ? w->view : nullptr, options, std::move(done));
}

void QtPlatform::save_dialog(const std::string& window, const SaveOptions& options,
                             std::function<void(std::optional<std::string>)> done) {
  Window* w = find(window);
  qt::save_dialog(w ? w->view : nullptr, options, std::move(done));
}

void QtPlatform::message_dialog(const std::string& window, const MessageOptions& options,
                                std::function<void(std::string)> done) {
  Window* w = find(window);
  qt::message_dialog(w ? w->view : nullptr, options, std::move(done));
}

}  // namespace

std::unique_ptr<Platform> make_platform() { return std::make_unique<QtPlatform>(); }

}  // namespace zelvora::shell

#include "platform.moc"
