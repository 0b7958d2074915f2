/*
 * Decides which plugin commands a page may call. Lists of command names are turned into manifests
 * holding an allow and a deny permission per command, and a capability's grants are then expanded
 * against those manifests into two sets of keys, allowed and denied. What remains after taking the
 * denied keys from the allowed ones becomes a sorted table, which check() searches for a call's
 * key. Resolution has to come first: a default-constructed table refuses every call.
 */
#include "zelvora/shell/acl.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace zelvora::shell {

namespace {

struct GroupSpec {
  const char* group;
  // Spelt with underscores, as they appear in the resolved keys; permission_name() derives the
  // hyphenated permission names from them.
  std::vector<std::string> commands;
  std::vector<std::string> defaults;  // command names allowed by the group's default set
};

// Underscores become hyphens in the permission name alone: "allow-" and "set_title" give
// "allow-set-title", while the key for that command still ends in "|set_title".
std::string permission_name(const char* prefix, const std::string& command) {
  std::string s = prefix + command;
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

// Initialised at program start, before main() but in no fixed order relative to other source
// files, so builtin_manifests() must not be called from another file's static initialiser.
const std::vector<std::string> kWindowDefaults = {
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
    "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"};

// The names added here are known but stay outside the group's default set. A page that needs one
// must be granted it by name, as with "core:window:allow-destroy"; "core:window:default" does not
// cover it.
std::vector<std::string> window_commands() {
  std::vector<std::string> c = kWindowDefaults;
  for (const char* extra :
       {"destroy", "create", "close", "show", "hide", "center", "maximize", "unmaximize", "minimize", "unminimize",
        "toggle_maximize", "request_user_attention", "start_dragging", "start_resize_dragging", "set_title",
        "set_size", "set_min_size", "set_max_size", "set_size_constraints", "set_position", "set_resizable",
        "set_maximizable", "set_minimizable", "set_closable", "set_decorations", "set_shadow", "set_always_on_top",
        "set_always_on_bottom", "set_visible_on_all_workspaces", "set_content_protected", "set_fullscreen",
        "set_simple_fullscreen", "set_focus", "set_focusable", "set_enabled", "set_icon", "set_skip_taskbar",
        "set_cursor_grab", "set_cursor_visible", "set_cursor_icon", "set_cursor_position",
        "set_ignore_cursor_events", "set_progress_bar", "set_overlay_icon", "set_badge_count", "set_badge_label",
        "set_effects", "set_theme", "set_background_color", "set_title_bar_style"}) {
    c.emplace_back(extra);
  }
  return c;
}

// Where the same list is given twice, the group's default set opens the whole group. For app,
// webview and window the second list is shorter, so a command added to the longer list alone stays
// refused until it is granted explicitly.
std::vector<GroupSpec> group_specs() {
  const std::vector<std::string> app_defaults = {"version", "name", "shell_version", "identifier", "bundle_type",
                                                 "register_listener", "remove_listener", "supports_multiple_windows"};
  std::vector<std::string> app = app_defaults;
  for (const char* c : {"app_show", "app_hide", "default_window_icon", "set_app_theme", "set_dock_visibility",
                        "data_store_ids", "remove_data_store"}) {
    app.emplace_back(c);
  }
  const std::vector<std::string> event = {"emit", "emit_to", "listen", "unlisten"};
  const std::vector<std::string> image = {"from_bytes", "from_path", "new", "rgba", "size"};
  const std::vector<std::string> menu = {
      "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked",
      "set_enabled", "set_icon", "set_text", "text"};
  const std::vector<std::string> path = {"basename", "dirname", "extname", "is_absolute",
                                         "join", "normalize", "resolve", "resolve_directory"};
  const std::vector<std::string> tray = {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                                         "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                                         "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"};
  const std::vector<std::string> webview_defaults = {"get_all_webviews", "webview_position", "webview_size",
                                                     "internal_toggle_devtools"};
  std::vector<std::string> webview = webview_defaults;
  for (const char* c : {"create_webview", "create_webview_window", "webview_close", "webview_show", "webview_hide",
                        "set_webview_size", "set_webview_position", "set_webview_focus", "set_webview_zoom",
                        "set_webview_background_color", "set_webview_auto_resize", "reparent", "print",
                        "clear_all_browsing_data"}) {
    webview.emplace_back(c);
  }
  return {
      {"core:app", app, app_defaults},
      {"core:event", event, event},
      {"core:image", image, image},
      {"core:menu", menu, menu},
      {"core:path", path, path},
      {"core:resources", {"close"}, {"close"}},
      {"core:tray", tray, tray},
      {"core:webview", webview, webview_defaults},
      {"core:window", window_commands(), kWindowDefaults},
  };
}

// Gives each command an allow and a deny permission, so "title" yields "allow-title" and
// "deny-title". The default set takes allow names without a group; Resolver::add() puts the group
// in front when it expands them.
Manifest make_manifest(const GroupSpec& g) {
  Manifest m{g.group, {}, {}};
  for (const auto& c : g.commands) {
    m.permissions.push_back({permission_name("allow-", c), {c}, true});
    m.permissions.push_back({permission_name("deny-", c), {c}, false});
  }
  for (const auto& c : g.defaults) m.default_set.push_back(permission_name("allow-", c));
  return m;
}

Manifest dialog_manifest() {
  Manifest m{"dialog", {}, {"allow-message", "allow-save", "allow-open"}};
  // Three permission names share the one command "message". Denying any of them, say
  // "dialog:deny-ask", therefore refuses message boxes altogether, even if "dialog:allow-confirm"
  // is granted.
  for (const char* p : {"ask", "confirm", "message"}) {
    m.permissions.push_back({std::string("allow-") + p, {"message"}, true});
    m.permissions.push_back({std::string("deny-") + p, {"message"}, false});
  }
  for (const char* c : {"open", "save"}) {
    m.permissions.push_back({std::string("allow-") + c, {c}, true});
    m.permissions.push_back({std::string("deny-") + c, {c}, false});
  }
  return m;
}

// The close request's fallback question (quit_guard.h).
Manifest quit_manifest() {
  Manifest m{"quit", {}, {"allow-unsaved", "allow-claim"}};
  for (const char* c : {"unsaved", "claim"}) {
    m.permissions.push_back({std::string("allow-") + c, {c}, true});
    m.permissions.push_back({std::string("deny-") + c, {c}, false});
  }
  return m;
}

// "core:window" -> "window"; "dialog" stays.
std::string key_group(const std::string& group) {
  // rfind with position 0 is a prefix test, and 5 is the length of "core:". Keys thus read
  // "plugin:window|title", not "plugin:core:window|title".
  return group.rfind("core:", 0) == 0 ? group.substr(5) : group;
}

struct Resolver {
  // Held by reference, and split() returns pointers into it, so the map must outlive the resolver.
  const std::map<std::string, Manifest>& manifests;
  std::set<std::string> allowed, denied;
  // Identifiers stay here after their expansion, so one reached twice, or a default set that leads
  // back to itself, is expanded once.
  std::set<std::string> visiting;

  // Splits "core:window:allow-destroy" into the longest known group and the rest.
  std::pair<const Manifest*, std::string> split(const std::string& id) const {
    const Manifest* best = nullptr;
    std::string rest;
    for (const auto& [name, m] : manifests) {
      // The size test keeps id[name.size()] in range, and the colon stops a group from matching a
      // longer word. "core:window:allow-destroy" matches both "core" and "core:window"; the longer
      // wins, leaving "allow-destroy". The length comparison relies on each map key being equal to
      // its manifest's group.
      if (id.size() > name.size() && id.compare(0, name.size(), name) == 0 && id[name.size()] == ':' &&
          (!best || name.size() > best->group.size())) {
        best = &m;
        rest = id.substr(name.size() + 1);
      }
    }
    return {best, rest};
  }

  // Expands one identifier, recursing through default sets until it reaches permissions. An
  // unknown group or permission throws, so a misspelt grant stops the resolution instead of being
  // dropped silently.
  void add(const std::string& id) {
    auto [m, rest] = split(id);
    if (!m) throw std::logic_error("unknown permission " + id);
    if (!visiting.insert(id).second) return;
    if (rest == "default") {
      // A name without a colon belongs to this group: "allow-title" becomes
      // "core:window:allow-title". One with a colon, such as "core:window:default" in the core
      // set, is already complete.
      for (const auto& p : m->default_set) add(p.find(':') == std::string::npos ? m->group + ":" + p : p);
      return;
    }
    auto it = std::find_if(m->permissions.begin(), m->permissions.end(), [&](const Permission& p) { return p.name == rest; });
    if (it == m->permissions.end()) throw std::logic_error("unknown permission " + id);
    for (const auto& c : it->commands) {
      (it->allow ? allowed : denied).insert("plugin:" + key_group(m->group) + "|" + c);
    }
  }
};

}  // namespace

std::map<std::string, Manifest> builtin_manifests() {
  std::map<std::string, Manifest> out;
  // Has no permissions of its own, just a default set that points at other groups' defaults.
  // "dialog" and "quit" are not among them and need their own grants.
  Manifest core{"core", {}, {}};
  for (const char* g : {"path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"}) {
    core.default_set.push_back(std::string("core:") + g + ":default");
  }
  out.emplace("core", core);
  // The map key and the manifest's group must be the same string, because split() compares the
  // lengths of the two.
  for (const auto& g : group_specs()) out.emplace(g.group, make_manifest(g));
  out.emplace("dialog", dialog_manifest());
  out.emplace("quit", quit_manifest());
  return out;
}

PermissionTable resolve_capability(const std::map<std::string, Manifest>& manifests,
                                   const std::vector<std::string>& grants, std::string_view window_pattern) {
  Resolver r{manifests, {}, {}, {}};
  for (const auto& g : grants) r.add(g);
  std::vector<ResolvedCommand> rows;
  for (const auto& k : r.allowed) {
    // Denials are subtracted after all grants are expanded, so a deny wins wherever it stands in
    // the list: "core:default" with "core:window:deny-title" leaves out "plugin:window|title".
    if (!r.denied.count(k)) rows.push_back({k, std::string(window_pattern), true});
  }
  return PermissionTable(std::move(rows));
}

PermissionTable::PermissionTable(std::vector<ResolvedCommand> allowed) : allowed_(std::move(allowed)) {
  // check() searches by halves and needs this order, whatever order the caller's rows came in.
  std::sort(allowed_.begin(), allowed_.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

std::string PermissionTable::check(std::string_view key, std::string_view window, bool local) const {
  auto it = std::lower_bound(allowed_.begin(), allowed_.end(), key,
                             [](const ResolvedCommand& r, std::string_view k) { return r.key < k; });
  // lower_bound may stop at the next greater key, hence the equality test. The window must equal
  // the pattern exactly, with no wildcards. One row per key is looked at, so a second row with the
  // same key for another window would not be considered.
  if (it == allowed_.end() || it->key != key || it->window_pattern != window || (it->local_only && !local)) {
    return not_allowed_text(key);
  }
  return {};
}

std::string not_allowed_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

}  // namespace zelvora::shell
