#include <optional>

#include "zelvora/shell/host.h"

namespace zelvora::shell {

namespace json = zel::json;

namespace {

std::optional<std::string> text_field(const json::Value* o, std::string_view key) {
  const json::Value* v = o ? o->get(key) : nullptr;
  if (v && v->is_string()) return v->as_string();
  return std::nullopt;
}

bool flag_field(const json::Value* o, std::string_view key) {
  const json::Value* v = o ? o->get(key) : nullptr;
  return v && v->is_bool() && v->as_bool();
}

bool open(PluginCall& c) {
  const json::Value* o = c.args.get("options");
  OpenOptions opt;
  opt.multiple = flag_field(o, "multiple");
  opt.directory = flag_field(o, "directory");
  opt.title = text_field(o, "title").value_or("");
  opt.default_path = text_field(o, "defaultPath");
  const bool multiple = opt.multiple;
  c.platform.open_dialog(c.window, opt, [reply = c.reply, multiple](std::vector<std::string> paths) {
    if (paths.empty()) return reply(std::string("null"));
    if (!multiple) return reply(json::quote(paths.front()));
    json::Array a;
    for (auto& p : paths) a.emplace_back(std::move(p));
    reply(json::write_compact(json::Value(std::move(a))));
  });
  return true;
}

bool save(PluginCall& c) {
  const json::Value* o = c.args.get("options");
  SaveOptions opt;
  opt.title = text_field(o, "title").value_or("");
  opt.default_path = text_field(o, "defaultPath");
  c.platform.save_dialog(c.window, opt, [reply = c.reply](std::optional<std::string> path) {
    reply(path ? json::quote(*path) : std::string("null"));
  });
  return true;
}

bool message(PluginCall& c) {
  auto text = text_field(&c.args, "message");
  if (!text) {
    c.reply(zel::fail("command message missing required key message"));
    return true;
  }
  MessageOptions opt;
  opt.text = *text;
  opt.title = text_field(&c.args, "title").value_or("");
  opt.kind = text_field(&c.args, "kind").value_or("info");
  opt.ok_label = text_field(&c.args, "okLabel");
  opt.cancel_label = text_field(&c.args, "cancelLabel");
  c.platform.message_dialog(c.window, opt, [reply = c.reply](std::string label) { reply(json::quote(label)); });
  return true;
}

}  // namespace

Plugin dialog_plugin() {
  return {"dialog", [](PluginCall c) {
            if (c.command == "open") return open(c);
            if (c.command == "save") return save(c);
            if (c.command == "message") return message(c);
            return false;
          }};
}

}  // namespace zelvora::shell
