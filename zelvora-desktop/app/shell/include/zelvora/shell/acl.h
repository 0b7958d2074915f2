#pragma once
// Permission manifests of the shell's own command groups and the one capability granted to the page.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::shell {

struct Permission {
  std::string name;                   // "allow-destroy"
  std::vector<std::string> commands;  // the commands it allows or denies
  bool allow = true;
};

struct Manifest {
  std::string group;  // "core:window", "dialog"
  std::vector<Permission> permissions;
  std::vector<std::string> default_set;  // permission identifiers, group-qualified where foreign
};

// One entry of the resolved table, keyed by "plugin:{group}|{command}".
struct ResolvedCommand {
  std::string key;
  std::string window_pattern;  // "main"
  bool local_only = true;      // only the page's own content
};

class PermissionTable {
 public:
  PermissionTable() = default;
  explicit PermissionTable(std::vector<ResolvedCommand> allowed);

  // Empty when the call may go ahead, else the refusal text.
  std::string check(std::string_view key, std::string_view window, bool local) const;
  const std::vector<ResolvedCommand>& allowed() const { return allowed_; }

 private:
  std::vector<ResolvedCommand> allowed_;  // ascending by key
};

// The eleven manifests keyed by group name.
std::map<std::string, Manifest> builtin_manifests();

// Resolves identifiers ("core:default", "dialog:default", "core:window:allow-destroy") against the
// manifests into the table of allowed command keys for window `window_pattern`.
PermissionTable resolve_capability(const std::map<std::string, Manifest>& manifests,
                                   const std::vector<std::string>& grants, std::string_view window_pattern);

// The shell's text for a refused call.
std::string not_allowed_text(std::string_view key);

}  // namespace zelvora::shell
