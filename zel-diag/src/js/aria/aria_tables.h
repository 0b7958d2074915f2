#pragma once
// Raw tables generated at build time from the pinned ARIA and language-subtag data.
// Lists are single strings of blank-separated names; attribute constraints are ';'-separated
// "name=value", "name" (present) or "name!" (absent).
#include <cstddef>

namespace zel::diag::aria {

struct RoleRow {
  const char* name;
  bool abstract;
  const char* props;       // every supported property, inherited ones included
  const char* required;
  const char* prohibited;
  const char* supers;      // every ancestor role
};

struct PropRow {
  const char* name;
  const char* type;  // string, id, idlist, integer, number, boolean, tristate, token, tokenlist
  const char* values;
  bool allow_undefined;
};

struct ElementRow {
  const char* name;
  bool reserved;  // elements that take no ARIA attributes (meta, script, style, ...)
};

struct ConceptRow {
  const char* element;
  const char* attrs;
  const char* names;  // roles, or accessibility object types
};

extern const RoleRow kRoles[];
extern const std::size_t kRoleCount;
extern const PropRow kProps[];
extern const std::size_t kPropCount;
extern const ElementRow kElements[];
extern const std::size_t kElementCount;
extern const ConceptRow kElementRoles[];
extern const std::size_t kElementRoleCount;
extern const ConceptRow kElementAxTypes[];
extern const std::size_t kElementAxTypeCount;
extern const char* const kLanguageSubtags[];
extern const std::size_t kLanguageCount;
extern const char* const kScriptSubtags[];
extern const std::size_t kScriptCount;
extern const char* const kRegionSubtags[];
extern const std::size_t kRegionCount;

}  // namespace zel::diag::aria
