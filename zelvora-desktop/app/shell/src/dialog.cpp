/*
 * Answers the page's requests for file and message dialogs. dialog_plugin picks a command by name,
 * the option readers turn its JSON arguments into option structs, and the platform shows the
 * dialog with a callback that sends the choice back as JSON. A handler returns true once it has
 * taken the call, even if it answers with an error; false lets the host answer that there is no
 * such command. The callbacks hold their own copy of the reply, so they do not depend on the
 * PluginCall still existing.
 */
#include "zelvora/shell/dialog.h"

#include <optional>

#include "zelvora/shell/host.h"

namespace zelvora::shell {

namespace json = zel::json;

namespace {

// A null object, a missing key and a value of another type all read as absent, so a wrongly typed
// option falls back to its default.
std::optional<std::string> text_field(const json::Value* o, std::string_view key) {
  const json::Value* v = o ? o->get(key) : nullptr;
  if (v && v->is_string()) return v->as_string();
  return std::nullopt;
}

bool flag_field(const json::Value* o, std::string_view key) {
  const json::Value* v = o ? o->get(key) : nullptr;
  return v && v->is_bool() && v->as_bool();
}

std::string title_or(const json::Value* o, const char* fallback) {
  auto title = text_field(o, "title");
  return title && !title->empty() ? *title : fallback;
}

MessageKind message_kind(std::string_view kind) {
  if (kind == "warning") return MessageKind::Warning;
  if (kind == "error") return MessageKind::Error;
  return MessageKind::Info;
}

bool open(PluginCall& c) {
  const OpenOptions opt = open_options(c.args.get("options"));
  c.platform.open_dialog(c.window, opt, [reply = c.reply, multiple = opt.multiple](std::vector<std::string> paths) {
    // The page gets null when nothing was chosen and a plain string for a single choice. If it
    // asked for multiple, it gets an array even when only one path was picked.
    if (paths.empty()) return reply(std::string("null"));
    if (!multiple) return reply(json::quote(paths.front()));
    json::Array a;
    for (auto& p : paths) a.emplace_back(std::move(p));
    reply(json::write_compact(json::Value(std::move(a))));
  });
  return true;
}

bool save(PluginCall& c) {
  c.platform.save_dialog(c.window, save_options(c.args.get("options")), [reply = c.reply](std::optional<std::string> path) {
    reply(path ? json::quote(*path) : std::string("null"));
  });
  return true;
}

bool message(PluginCall& c) {
  // Unlike in open and save, the fields sit directly in the arguments, not under "options".
  auto opt = message_options(c.args);
  if (!opt) {
    c.reply(zel::fail(opt.error()));
    return true;
  }
  c.platform.message_dialog(c.window, *opt, [reply = c.reply](std::string label) { reply(json::quote(label)); });
  return true;
}

}  // namespace

OpenOptions open_options(const json::Value* o) {
  OpenOptions opt;
  opt.multiple = flag_field(o, "multiple");
  opt.directory = flag_field(o, "directory");
  opt.title = title_or(o, opt.directory ? "Open Folder" : "Open File");
  opt.folder = text_field(o, "defaultPath");
  return opt;
}

SaveOptions save_options(const json::Value* o) {
  SaveOptions opt;
  opt.title = title_or(o, "Save");
  // A bare name goes into the name field; a path also picks its folder.
  const std::string path = text_field(o, "defaultPath").value_or("");
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    opt.name = path;
  } else {
    // "/a.txt" has its slash at 0 and gets "/" as its folder, where substr would give an empty
    // one; "/tmp/a.txt" splits into "/tmp" and "a.txt".
    opt.folder = slash == 0 ? "/" : path.substr(0, slash);
    opt.name = path.substr(slash + 1);
  }
  return opt;
}

zel::Result<MessageOptions> message_options(const json::Value& args) {
  auto text = text_field(&args, "message");
  // The text is the one required field. Without a cancelLabel, cancel stays unset rather than
  // getting a default label.
  if (!text) return zel::fail("command message missing required key message");
  MessageOptions opt;
  opt.kind = message_kind(text_field(&args, "kind").value_or("info"));
  opt.title = text_field(&args, "title").value_or("");
  opt.text = std::move(*text);
  opt.ok = text_field(&args, "okLabel").value_or("Ok");
  opt.cancel = text_field(&args, "cancelLabel");
  return opt;
}

MessageOptions confirm_options(std::string text) {
  MessageOptions opt;
  opt.kind = MessageKind::Warning;
  opt.title = "Confirm";
  opt.text = std::move(text);
  opt.ok = "OK";
  opt.cancel = "Cancel";
  return opt;
}

std::string message_note(std::string_view text, bool plain, std::string_view default_label) {
  return "message: " + std::string(text) + (plain ? " [plain" : " [rich") + ", default " + std::string(default_label) + "]";
}

Plugin dialog_plugin() {
  return {"dialog", [](PluginCall c) {
            if (c.command == "open") return open(c);
            if (c.command == "save") return save(c);
            if (c.command == "message") return message(c);
            return false;
          }};
}

}  // namespace zelvora::shell
