// The window shell on Linux: GTK 3 windows with a WebKitGTK 4.1 web view each.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "dialogs.h"
#include "page_assets.h"
#include "zelvora/shell/dialog.h"
#include "zelvora/shell/host.h"
#include "zelvora/shell/menu.h"
#include "zelvora/shell/platform.h"

namespace zelvora::shell {

namespace {

// The scheme name is also spelled out in the allow list in open_window. If the two differ, pages
// load but never receive the bridge script.
constexpr const char* kScheme = "zelvora";
// The same name is the detail of the "script-message-received::zelvora" signal in open_window. The
// two must change together, or messages arrive with no callback to take them.
constexpr const char* kHandler = "zelvora";

// What the shell keeps for one open window. The record lives in windows_ from the end of
// open_window until on_destroy erases it. The two widget pointers are borrowed: GTK owns the
// toplevel, and the toplevel owns the view.
struct Window {
  ~Window() {
    // Drops the reference that webkit_user_content_manager_new gave to open_window. The view holds
    // one of its own.
    if (content) g_object_unref(content);
  }
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // The view's own: a message names only the content manager it came through.
  WebKitUserContentManager* content = nullptr;
  // An outside drag in progress: the data is asked for on entering and on dropping.
  bool dragging = false;
  // Set by on_drag_drop before it asks for the data, so that on_drag_data can tell a drop from an
  // entry. A leave that comes while it is set is not reported.
  bool drop_pending = false;
  // The last pointer position seen by a motion or a drop. on_drag_data reports this one, not the
  // coordinates it is given.
  int x = 0, y = 0;
};

// Joins the GTK main loop to the Host. open must come first, as it sets the pointers that the
// callbacks use, and then run blocks until the last window is gone. GTK and WebKit signals enter
// through the static callbacks, which get this object as their user pointer, look up the Window by
// widget or view, and pass its label to the Host. Calls from the Host's side name a window by
// label, and an unknown label is no error.
class GtkPlatform : public Platform {
 public:
  zel::Status open(const AppContext& ctx, Host& host) override;
  void run() override {
    // The loop is left only by on_destroy when the last window goes, so with no window at all it
    // would never end.
    if (!windows_.empty()) gtk_main();
  }
  void post(std::function<void()> fn) override;
  void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override;
  void eval(const std::string& window, const std::string& script) override;
  // A script is handed to the page's process in one piece on the window's thread, which a reply of
  // megabytes holds for a second on a busy machine; the page reads such a reply over the scheme.
  std::size_t held_reply_size() const override { return 128 * 1024; }
  void destroy(const std::string& window) override;
  void open_dialog(const std::string& window, const OpenOptions& options,
                   std::function<void(std::vector<std::string>)> done) override;
  void save_dialog(const std::string& window, const SaveOptions& options,
                   std::function<void(std::optional<std::string>)> done) override;
  void message_dialog(const std::string& window, const MessageOptions& options,
                      std::function<void(std::string)> done) override;

 private:
  Window* find(const std::string& label);
  Window* find(GtkWidget* widget);
  Window* find(WebKitWebView* view);
  zel::Status open_window(const AppContext& ctx, const WindowConfig& w);
  void drain();

  static void on_scheme(WebKitURISchemeRequest* request, gpointer self);
  static void on_message(WebKitUserContentManager* content, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_crashed(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer);
  static gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer);
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_drag_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint info,
                           guint time, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer self);
  void start_automation(WebKitAutomationSession* session);

  // Both pointers are borrowed from the arguments of open, so the context and the host must
  // outlive every callback.
  const AppContext* ctx_ = nullptr;
  Host* host_ = nullptr;
  // One web context serves all windows, so they share its scheme handler, data directories and
  // automation setting.
  WebKitWebContext* context_ = nullptr;
  bool automation_ = false;
  std::deque<std::unique_ptr<Window>> windows_;
  // Guards queue_ and drain_scheduled_, which callers of post on other threads share with the main
  // loop. windows_ has no lock and belongs to the GTK thread.
  std::mutex queue_mu_;
  std::deque<std::function<void()>> queue_;
  // True from the moment an idle source is added until drain takes the queue, so at most one
  // source is waiting.
  bool drain_scheduled_ = false;
};

GtkPlatform* self_of(gpointer p) { return static_cast<GtkPlatform*>(p); }

Window* GtkPlatform::find(const std::string& label) {
  for (auto& w : windows_) {
    if (w->label == label) return w.get();
  }
  return nullptr;
}
// Matches the toplevel as well as the view, because delete and destroy signals carry the former
// and drag signals the latter.
Window* GtkPlatform::find(GtkWidget* widget) {
  for (auto& w : windows_) {
    if (w->window == widget || GTK_WIDGET(w->view) == widget) return w.get();
  }
  return nullptr;
}
Window* GtkPlatform::find(WebKitWebView* view) { return find(GTK_WIDGET(view)); }

zel::Status GtkPlatform::open(const AppContext& ctx, Host& host) {
  ctx_ = &ctx;
  host_ = &host;
  const char* automation = std::getenv("ZELVORA_AUTOMATION");
  // Only the exact value "1" turns automation on; unset, empty or "true" leaves it off.
  automation_ = automation && std::string(automation) == "1";
  // The engine opens its inspector on a port named by these, before any page; the test driver
  // reaches the page that way, nobody else may.
  if (!automation_) {
    unsetenv("WEBKIT_INSPECTOR_SERVER");
    unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  }
  // No argv: the program takes no options, whatever it is started with.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* d = std::getenv("DISPLAY");
    // The display name is added only when it is set and not empty: with DISPLAY as ":5" the
    // message ends in "display :5".
    return zel::fail(std::string("failed to open the display") + (d && *d ? std::string(" ") + d : std::string()));
  }
  const std::string data = user_data_dir(ctx.identifier), cache = user_cache_dir(ctx.identifier);
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                    "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(store);
  // The context holds its own reference to the data manager, so the local one can go.
  g_object_unref(store);
  // The scheme and its security marks are set up before any window is opened, because open_window
  // starts loading a page from this scheme at once.
  webkit_web_context_register_uri_scheme(context_, kScheme, on_scheme, this, nullptr);
  WebKitSecurityManager* sec = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(sec, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, kScheme);
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  // Windows open in the order of the configuration, and the first failure ends the start. The
  // first one matters to automation, which is given the front of windows_.
  for (const auto& w : ctx.windows) {
    auto st = open_window(ctx, w);
    if (!st) return st;
  }
  return zel::ok_status();
}

// Builds the toplevel, then the content manager with the bridge script, then the view that uses
// it, and connects the signals before the page starts to load. The window is entered in windows_
// last.
zel::Status GtkPlatform::open_window(const AppContext& ctx, const WindowConfig& cfg) {
  auto w = std::make_unique<Window>();
  w->label = cfg.label;
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w->window), cfg.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(w->window), cfg.width, cfg.height);
  GdkGeometry hints{};
  hints.min_width = cfg.min_width;
  hints.min_height = cfg.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(w->window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(w->window), cfg.resizable);
  gtk_window_set_decorated(GTK_WINDOW(w->window), cfg.decorated);
  gtk_window_set_deletable(GTK_WINDOW(w->window), cfg.closable);
  GBytes* icon_bytes = g_bytes_new(ctx.icon.data(), ctx.icon.size());
  // The icon is raw RGBA, 8 bits a channel, with no padding between rows, so ctx.icon must hold
  // kIconSide * kIconSide * 4 bytes. A side of 32, for example, means rows of 128 bytes and 4096
  // bytes in all.
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(icon_bytes, GDK_COLORSPACE_RGB, TRUE, 8, kIconSide, kIconSide, kIconSide * 4);
  gtk_window_set_icon(GTK_WINDOW(w->window), icon);
  // The window keeps its own reference to the icon, and the pixbuf one to the bytes, so both local
  // references are dropped.
  g_object_unref(icon);
  g_bytes_unref(icon_bytes);

  w->content = webkit_user_content_manager_new();
  const std::string bridge(app::bridge_script());
  // The list ends with a null pointer. With it the bridge goes only into pages of the
  // application's own origin, and below only into the top frame, before the page's own scripts
  // run.
  const gchar* allow[] = {"zelvora://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(w->content, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so that no message can arrive between the two
  // steps and be lost.
  g_signal_connect(w->content, "script-message-received::zelvora", G_CALLBACK(on_message), this);
  if (!webkit_user_content_manager_register_script_message_handler(w->content, kHandler)) {
    return zel::fail("the web view refused the shell's message handler");
  }

  // These three properties can be set only while the view is being constructed, which is why it is
  // made with g_object_new and not configured afterwards.
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", w->content,
                                         "is-controlled-by-automation", automation_ ? TRUE : FALSE, nullptr));
  WebKitSettings* s = webkit_web_view_get_settings(w->view);
  webkit_settings_set_enable_javascript(s, TRUE);
  webkit_settings_set_enable_developer_extras(s, cfg.devtools);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(s, automation_);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(w->view, "web-process-terminated", G_CALLBACK(on_crashed), this);
  g_signal_connect(w->view, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(w->view, "key-press-event", G_CALLBACK(on_key), this);
  // Releases pass through the same handler as presses, so the page sees the same modifiers on
  // both.
  g_signal_connect(w->view, "key-release-event", G_CALLBACK(on_key), this);
  g_signal_connect(w->view, "script-dialog", G_CALLBACK(on_script_dialog), this);
  // Without this option no drag handler is connected, and drags are left to the engine's own
  // handling.
  if (cfg.drag_drop) {
    g_signal_connect(w->view, "drag-motion", G_CALLBACK(on_drag_motion), this);
    g_signal_connect(w->view, "drag-leave", G_CALLBACK(on_drag_leave), this);
    g_signal_connect(w->view, "drag-drop", G_CALLBACK(on_drag_drop), this);
    g_signal_connect(w->view, "drag-data-received", G_CALLBACK(on_drag_data), this);
  }
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), this);
  // The container takes over the view's floating reference, so destroying the toplevel destroys
  // the view too.
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  const std::string url = std::string(kOrigin) + "/" + cfg.page;
  webkit_web_view_load_uri(w->view, url.c_str());
  if (cfg.visible) gtk_widget_show_all(w->window);
  if (cfg.focus) gtk_window_present(GTK_WINDOW(w->window));
  // Until this line find does not know the window, and callbacks for it do nothing. Nothing after
  // it may use w, which is now empty.
  windows_.push_back(std::move(w));
  return zel::ok_status();
}

// One idle source drains the queue, so posted work runs in the order it was posted.
void GtkPlatform::post(std::function<void()> fn) {
  std::lock_guard lk(queue_mu_);
  queue_.push_back(std::move(fn));
  // A source is already waiting and will take this item along with the rest.
  if (drain_scheduled_) return;
  drain_scheduled_ = true;
  // Runs at default priority, not the lower idle one, so that redraws do not hold posted work
  // back.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        self_of(p)->drain();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkPlatform::post_after(std::chrono::milliseconds delay, std::function<void()> fn) {
  using Fn = std::function<void()>;
  // Timed work goes straight to the main loop and not through queue_, so it has no fixed order
  // with posted work. The function lives on the heap; it runs once, and the destroy notify deletes
  // it when the source is removed.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer p) -> gboolean {
        guarded("timed work", *static_cast<Fn*>(p));
        return G_SOURCE_REMOVE;
      },
      new Fn(std::move(fn)), [](gpointer p) { delete static_cast<Fn*>(p); });
}

void GtkPlatform::drain() {
  std::deque<std::function<void()>> batch;
  {
    // The flag is cleared under the same lock that empties the queue. If it were cleared later, a
    // post in between would see it set, add no source, and its item would wait for the next post.
    std::lock_guard lk(queue_mu_);
    batch.swap(queue_);
    drain_scheduled_ = false;
  }
  // Runs with the lock released, because an item may itself call post, which would deadlock on the
  // held mutex. What it posts goes into a new batch.
  for (auto& fn : batch) guarded("posted work", fn);
}

// Fires and forgets: there is no callback, so neither the script's result nor an error in it comes
// back. An unknown label is ignored.
void GtkPlatform::eval(const std::string& label, const std::string& script) {
  Window* w = find(label);
  if (!w || !w->view) return;
  webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void GtkPlatform::destroy(const std::string& label) {
  Window* w = find(label);
  // This emits "destroy", and on_destroy erases the Window during the call, so w must not be used
  // afterwards. No "delete-event" is sent, so the host is not asked whether to close.
  if (w && w->window) gtk_widget_destroy(w->window);
}

void GtkPlatform::on_scheme(WebKitURISchemeRequest* request, gpointer self) {
  guarded("serving a page file", [&] {
    ServedFile f = self_of(self)->host_->serve(webkit_uri_scheme_request_get_uri(request));
    // The body moves to the heap and GBytes wraps it without a copy, which matters for large
    // replies. The string is deleted when the last reference to the bytes goes, which may be long
    // after this callback, as the stream is read later.
    auto* body = new std::string(std::move(f.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(resp, f.status, nullptr);
    webkit_uri_scheme_response_set_content_type(resp, f.mime.c_str());
    SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [k, v] : f.headers) soup_message_headers_append(h, k.c_str(), v.c_str());
    // The response takes ownership of the headers, so they are not freed here.
    webkit_uri_scheme_response_set_http_headers(resp, h);
    webkit_uri_scheme_request_finish_with_response(request, resp);
    g_object_unref(resp);
    g_object_unref(stream);
  });
}

void GtkPlatform::on_message(WebKitUserContentManager* content, WebKitJavascriptResult* result, gpointer self) {
  guarded("a page message", [&] {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // Messages other than strings are dropped without an answer.
    if (!jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    std::string message(text);
    g_free(text);
    // Each view has a content manager of its own, so the manager names the sending view.
    auto* p = self_of(self);
    for (auto& w : p->windows_) {
      if (w->content != content) continue;
      const char* uri = webkit_web_view_get_uri(w->view);
      // The host gets the view's current address with the message, or an empty string when the
      // view has none.
      p->host_->on_message(w->label, uri ? uri : "", message);
      return;
    }
  });
}

gboolean GtkPlatform::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* d, WebKitPolicyDecisionType t,
                                       gpointer self) {
  // Other decisions, such as those about responses, are left to the engine's default.
  if (t != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && t != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  // Starts out false, so a path that leaves the block without setting it ends in a blocked
  // navigation.
  bool allow = false;
  bool taken = false;
  const char* uri = nullptr;
  guarded("a navigation", [&] {
    auto* nd = WEBKIT_NAVIGATION_POLICY_DECISION(d);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nd);
    // A reload first asks the page, which may hold unsaved changes.
    if (t == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD) {
      auto* p = self_of(self);
      Window* w = p->find(view);
      // True when the host deals with the reload itself; the engine's reload is then ignored. For
      // an unknown view it stays false and the address check below decides.
      taken = w && p->host_->on_reload_requested(w->label);
      if (taken) return;
    }
    uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The window stays on the application's own page: a link or a dropped file does not replace it,
    // and no second window opens.
    allow = t == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && Host::navigation_allowed(uri);
  });
  if (taken) {
    webkit_policy_decision_ignore(d);
  } else if (allow) {
    webkit_policy_decision_use(d);
  } else {
    std::fprintf(stderr, "zelvora: blocked navigation to %s\n", uri ? uri : "(unknown)");
    webkit_policy_decision_ignore(d);
  }
  // Tells the engine that the decision has been made, so each path above must call either use or
  // ignore.
  return TRUE;
}

void GtkPlatform::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  guarded("a page load", [&] {
    // At commit the new document replaces the old one, so what the host holds for the old page is
    // reset then and not at the start of the load. The first load and reloads pass through here as
    // well.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* p = self_of(self);
    if (Window* w = p->find(view)) p->host_->on_page_reset(w->label);
  });
}

void GtkPlatform::on_crashed(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
  guarded("a web process end", [&] {
    auto* p = self_of(self);
    // With the page gone nobody could answer a close request: forget its listeners so that closing works.
    if (Window* w = p->find(view)) {
      std::fprintf(stderr, "zelvora: the page of window %s ended unexpectedly\n", w->label.c_str());
      p->host_->on_page_reset(w->label);
    }
  });
}

// The engine's menu offers Back, Forward, Stop and Reload; only its editing actions stay.
gboolean GtkPlatform::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                      gpointer) {
  // TRUE suppresses the menu. It is the starting value, so nothing is shown unless at least one
  // item is kept.
  gboolean hide = TRUE;
  guarded("a context menu", [&] {
    static constexpr std::pair<WebKitContextMenuAction, EditAction> kEditing[] = {
        {WEBKIT_CONTEXT_MENU_ACTION_CUT, EditAction::Cut},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY, EditAction::Copy},
        {WEBKIT_CONTEXT_MENU_ACTION_PASTE, EditAction::Paste},
        {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, EditAction::SelectAll},
    };
    MenuSpot spot;
    spot.editable = webkit_hit_test_result_context_is_editable(hit);
    // Holds the editing items that the engine put into this menu. If it offers only Copy, can_copy
    // is set and the other three flags are not.
    std::map<EditAction, WebKitContextMenuItem*> offered;
    for (GList* i = webkit_context_menu_get_items(menu); i; i = i->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
      for (const auto& [stock, action] : kEditing) {
        if (webkit_context_menu_item_get_stock_action(item) == stock) offered[action] = item;
      }
    }
    spot.can_cut = offered.count(EditAction::Cut);
    spot.can_copy = offered.count(EditAction::Copy);
    spot.can_paste = offered.count(EditAction::Paste);
    spot.can_select_all = offered.count(EditAction::SelectAll);
    const std::vector<EditAction> actions = menu_actions(spot);
    note_for_tests(menu_note(actions));
    // The kept items move into a fresh list in the policy's order; the rest go with the old list.
    std::vector<WebKitContextMenuItem*> kept;
    // The extra reference keeps an item alive while remove_all drops the menu's own; it is
    // released after the append. menu_actions must return only actions marked as available in
    // spot, because offered[a] yields a null item for any other.
    for (EditAction a : actions) kept.push_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(offered[a])));
    webkit_context_menu_remove_all(menu);
    for (WebKitContextMenuItem* item : kept) {
      webkit_context_menu_append(menu, item);
      g_object_unref(item);
    }
    hide = kept.empty();
  });
  return hide;
}

// Super is the Meta key of the page, as the other shell reports it.
gboolean GtkPlatform::on_key(GtkWidget*, GdkEventKey* e, gpointer) {
  if (e->state & GDK_SUPER_MASK) e->state = static_cast<GdkModifierType>(e->state | GDK_META_MASK);
  return FALSE;
}

// The page's confirm box, for when the shell's message box fails: Cancel is the answer Enter gives.
gboolean GtkPlatform::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self) {
  // Alerts, prompts and other kinds stay with the engine's own boxes.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  guarded("a confirm box", [&] {
    auto* p = self_of(self);
    Window* w = p->find(view);
    const MessageOptions o = confirm_options(webkit_script_dialog_get_message(dialog));
    // The answer comes after this handler has returned, so the dialog is kept alive until the
    // callback has set the result and closed it.
    webkit_script_dialog_ref(dialog);
    // The text of the OK button is copied into the callback, since o is gone by then. Any answer
    // other than that text counts as Cancel.
    gtk::message_dialog(w ? GTK_WINDOW(w->window) : nullptr, o, [dialog, ok = o.ok](const std::string& pressed) {
      webkit_script_dialog_confirm_set_confirmed(dialog, pressed == ok);
      webkit_script_dialog_close(dialog);
      webkit_script_dialog_unref(dialog);
    });
  });
  return TRUE;
}

gboolean GtkPlatform::on_delete(GtkWidget* widget, GdkEvent*, gpointer self) {
  bool keep = false;
  guarded("a close request", [&] {
    auto* p = self_of(self);
    if (Window* w = p->find(widget)) keep = p->host_->on_close_requested(w->label);
  });
  // TRUE stops GTK from destroying the window. For a window that is not found keep stays false,
  // and it closes.
  return keep ? TRUE : FALSE;
}

void GtkPlatform::on_destroy(GtkWidget* widget, gpointer self) {
  guarded("a window end", [&] {
    auto* p = self_of(self);
    // Erasing the record frees the Window, so no pointer to it may be held across the end of a
    // window.
    std::erase_if(p->windows_, [&](const std::unique_ptr<Window>& w) { return w->window == widget; });
    if (p->windows_.empty()) gtk_main_quit();
  });
}

namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// True for a drag from outside the window that offers files.
bool outside_file_drag(GtkWidget* widget, GdkDragContext* dc) {
  // A drag that began in the page has the view as its source and is left to the engine.
  if (gtk_drag_get_source_widget(dc) == widget) return false;
  for (GList* t = gdk_drag_context_list_targets(dc); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

}  // namespace

gboolean GtkPlatform::on_drag_motion(GtkWidget* widget, GdkDragContext* dc, gint x, gint y, guint time, gpointer self) {
  if (!outside_file_drag(widget, dc)) return FALSE;
  guarded("a drag", [&] {
    auto* p = self_of(self);
    Window* w = p->find(widget);
    if (!w) return;
    w->x = x, w->y = y;
    // The first motion only asks for the file list; on_drag_data sends Enter once it arrives.
    // Later motions send Over, with the position and no paths.
    if (!w->dragging) {
      w->dragging = true;
      gtk_drag_get_data(widget, dc, uri_list_atom(), time);
    } else {
      p->host_->on_drag_drop(w->label, {DragDrop::Kind::Over, {}, x, y});
    }
    // Tells the source that a copy would be accepted here, which it needs to hear for each motion.
    gdk_drag_status(dc, GDK_ACTION_COPY, time);
  });
  return TRUE;
}

void GtkPlatform::on_drag_leave(GtkWidget* widget, GdkDragContext* dc, guint, gpointer self) {
  guarded("a drag", [&] {
    auto* p = self_of(self);
    Window* w = p->find(widget);
    // Reports only the end of a file drag that was being followed, and not one whose drop is still
    // waiting for its data.
    if (!w || !w->dragging || w->drop_pending || !outside_file_drag(widget, dc)) return;
    w->dragging = false;
    p->host_->on_drag_drop(w->label, {DragDrop::Kind::Leave, {}, 0, 0});
  });
}

gboolean GtkPlatform::on_drag_drop(GtkWidget* widget, GdkDragContext* dc, gint x, gint y, guint time, gpointer self) {
  if (!outside_file_drag(widget, dc)) return FALSE;
  guarded("a drop", [&] {
    Window* w = self_of(self)->find(widget);
    if (!w) return;
    w->x = x, w->y = y;
    w->drop_pending = true;
    gtk_drag_get_data(widget, dc, uri_list_atom(), time);
  });
  return TRUE;
}

// Receives the file list asked for by either on_drag_motion or on_drag_drop, and drop_pending
// tells which: set, it sends Drop and ends the drag; clear, it sends Enter.
void GtkPlatform::on_drag_data(GtkWidget* widget, GdkDragContext* dc, gint, gint, GtkSelectionData* data, guint,
                               guint time, gpointer self) {
  if (!outside_file_drag(widget, dc)) return;
  // Stops the signal so that handlers after this one do not process the same data.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  guarded("a drop", [&] {
    auto* p = self_of(self);
    Window* w = p->find(widget);
    if (!w) return;
    const guchar* raw = gtk_selection_data_get_data(data);
    const gint len = gtk_selection_data_get_length(data);
    std::vector<std::string> paths;
    // The length is negative when the transfer failed. The paths then stay empty, and the event is
    // still sent.
    if (raw && len > 0) paths = file_paths_from_uri_list({reinterpret_cast<const char*>(raw), std::size_t(len)});
    if (w->drop_pending) {
      w->drop_pending = false;
      w->dragging = false;
      p->host_->on_drag_drop(w->label, {DragDrop::Kind::Drop, paths, w->x, w->y});
      // Reports success but does not ask the source to delete its data, as the drop is a copy.
      // Only a drop is finished this way; after an Enter the drag goes on.
      gtk_drag_finish(dc, TRUE, FALSE, time);
    } else {
      p->host_->on_drag_drop(w->label, {DragDrop::Kind::Enter, paths, w->x, w->y});
    }
  });
}

void GtkPlatform::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  guarded("an automation session", [&] { self_of(self)->start_automation(session); });
}

void GtkPlatform::start_automation(WebKitAutomationSession* session) {
  auto* p = this;
  gpointer self = this;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, p->ctx_->product_name.c_str());
  webkit_application_info_set_version(info, p->ctx_->version.major, p->ctx_->version.minor, p->ctx_->version.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The driver asks for a view through this signal once the session runs.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), self);
}

// The test driver takes over the one window that exists rather than opening another.
WebKitWebView* GtkPlatform::on_automation_view(WebKitAutomationSession*, gpointer self) {
  auto* p = self_of(self);
  // The view can be driven because open_window created it as controlled by automation. With no
  // window left the driver gets none.
  return p->windows_.empty() ? nullptr : p->windows_.front()->view;
}

void GtkPlatform::open_dialog(const std::string& window, const OpenOptions& options,
                              std::function<void(std::vector<std::string>)> done) {
  // An unknown label gives a null parent, so the dialog still opens and the caller still gets an
  // answer. The other two dialogs do the same.
  Window* w = find(window);
  gtk::open_dialog(w ? GTK_WINDOW(w->window) : nullptr, options, std::move(done));
}

void GtkPlatform::save_dialog(const std::string& window, const SaveOptions& options,
                              std::function<void(std::optional<std::string>)> done) {
  Window* w = find(window);
  gtk::save_dialog(w ? GTK_WINDOW(w->window) : nullptr, options, std::move(done));
}

void GtkPlatform::message_dialog(const std::string& window, const MessageOptions& options,
                                 std::function<void(std::string)> done) {
  Window* w = find(window);
  gtk::message_dialog(w ? GTK_WINDOW(w->window) : nullptr, options, std::move(done));
}

}  // namespace

std::unique_ptr<Platform> make_platform() { return std::make_unique<GtkPlatform>(); }

}  // namespace zelvora::shell
