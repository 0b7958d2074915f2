// The suspicious rules on TypeScript declarations and types, and on regular expressions.
#include <cstdio>
#include <string>

#include "js/ast_util.h"
#include "js/reach.h"
#include "js/registry.h"
#include "js/regex/regex_literal.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

void no_explicit_any(Node n, RuleContext& ctx) {
  // The same node kind also covers other built-in types such as `string`, so the text decides.
  if (n.text() == "any") ctx.report(n, "Unexpected any. Specify a different type.");
}

void no_const_enum(Node n, RuleContext& ctx) {
  Node c = n.first_child();
  // The keyword is an unnamed token, and when present it is the first child; a regular enum leaves
  // here.
  if (!c.is("const") || c.named()) return;
  // The blanks after the keyword go with it. In `const enum E` at offset 0 the keyword ends at 5
  // and end moves to 6, so `enum E` remains without a leading space.
  std::uint32_t end = c.end();
  std::string_view text = ctx.text();
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\n')) ++end;
  auto r = ctx.report(n, "The enum declaration should not be const.");
  // Other files inline a const enum they import and skip loading its module; a declared one has
  // no object at run time that a regular enum's uses could read.
  if (other_files_reach(n, n.field("name").text(), ctx)) return;
  r.safe_fix("Turn the const enum into a regular enum.", {remove_range(c.start(), end)});
}

void no_empty_interface(Node n, RuleContext& ctx) {
  Node body = n.field("body");
  // An interface with any member is not empty.
  if (!body || !body.named_children().empty()) return;
  // An empty interface that extends another still gives it a new name or joins several, so it
  // passes.
  if (n.child_of_kind("extends_type_clause")) return;
  // Empty interfaces in ambient modules augment existing ones.
  for (Node p = n.parent(); p; p = p.parent())
    if (p.is("module") && p.field("name").is("string")) return;
  Node name = n.field("name");
  Node params = n.field("type_parameters");
  // Type parameters are carried over, so `interface A<T> {}` becomes `type A<T> = {};`.
  std::string alias = "type " + std::string(name.text()) + (params ? std::string(params.text()) : "") + " = {};";
  auto r = ctx.report(n, "An empty interface is equivalent to {}.");
  // Interfaces of one name merge, while a type alias may not share its name with another type. The
  // report stays, but the fix would break the code.
  if (interface_merges(n, ctx)) return;
  r.safe_fix("Use a type alias instead.", {replace(n, alias)});
}

void no_implicit_any_let(Node n, RuleContext& ctx) {
  if (!is_typescript(ctx.kind())) return;
  Node decl = n.parent();
  const bool var = decl.is("variable_declaration");
  // Only `var` and `let` are checked, since a `const` needs an initializer anyway.
  if (!var && !(decl.is("lexical_declaration") && decl.field("kind").text() == "let")) return;
  // An ambient declaration describes a variable defined elsewhere, so it has no initializer to
  // infer from.
  if (decl.parent().is("ambient_declaration")) return;
  // A type or an initial value settles the type, and a destructuring pattern is not a single
  // variable.
  if (n.field("type") || n.field("value") || !n.field("name").is("identifier")) return;
  ctx.report(n, "This variable implicitly has the any type.");
}

// Whether a `void` type sits where it means "no value": a return type or a type argument.
void no_confusing_void_type(Node n, RuleContext& ctx) {
  if (n.text() != "void") return;
  // p climbs out of unions and parentheses to the construct that uses the type, and cur trails one
  // step behind. cur is needed below because the field name belongs to the outermost wrapper, not
  // to `void` itself.
  Node cur = n, p = n.parent();
  bool in_union = false;
  while (p.is("union_type") || p.is("parenthesized_type")) {
    in_union = in_union || p.is("union_type");
    cur = p, p = p.parent();
  }
  // `Promise<void>` passes, while `Promise<void | string>` is reported with the union message.
  if (p.is("type_arguments") && !in_union) return;
  if (p.is("type_annotation")) {
    // A return type, or the `this: void` parameter.
    if (p.field_name() == "return_type") return;
    Node param = p.parent();
    if (param.is("required_parameter") && param.field("pattern").is("this")) return;
  }
  // `() => void` in a function type
  if ((p.is("function_type") || p.is("constructor_type")) && cur.field_name() == "return_type") return;
  if (p.is("type_predicate_annotation") || p.is("asserts_annotation")) return;
  ctx.report(n, in_union ? "void is confusing inside a union type."
                         : "void is only valid as a return type or a type argument in generic type.");
}

void no_misleading_instantiator(Node n, RuleContext& ctx) {
  const bool iface = n.is("interface_declaration");
  Node name = n.field("name");
  Node body = n.field("body");
  if (!name || !body) return;
  // Compares the written type with the name of the declaration, after unwrapping the annotation.
  // In `interface A`, `new (): A` matches and `new (): B` does not. A member with no written type
  // never matches.
  auto returns_self = [&](Node member, std::string_view field) {
    Node t = member.field(field);
    Node ty = t.is("type_annotation") ? t.named_child(0) : t;
    return ty && ty.text() == name.text();
  };
  // Construct signatures and a method named `new` count only when they return the type itself. A
  // method named `constructor` in an interface is reported whatever it returns.
  for (Node m : body.named_children()) {
    if (iface && m.is("construct_signature") && returns_self(m, "type"))
      ctx.report(m, "Don't use the new method in interfaces; interfaces cannot be constructed.");
    else if (iface && m.is("method_signature") && m.field("name").text() == "constructor")
      ctx.report(m, "Don't use the constructor method in interfaces.");
    else if (!iface && (m.is("method_signature") || m.is("method_definition")) && m.field("name").text() == "new" &&
             returns_self(m, "return_type"))
      ctx.report(m, "Don't declare a new method in classes; it looks like a constructor.");
  }
}

void use_namespace_keyword(Node n, RuleContext& ctx) {
  Node kw = n.first_child();
  // The declaration node also has the kind `module`, so the keyword is told apart by being
  // unnamed. A string name, as in `declare module "x"`, describes an outside module, where
  // `namespace` is not allowed.
  if (!kw.is("module") || kw.named() || n.field("name").is("string")) return;
  ctx.report(kw, "Use the namespace keyword instead of the outdated module keyword.")
      .safe_fix("Use namespace instead.", {replace(kw, "namespace")});
}

// A regex source with where it sits in the file: a literal, or the string given to RegExp.
struct RegexSource {
  std::string pattern;
  std::string flags;
  // The pattern node of a literal, or the first argument of RegExp. It decides where reports are
  // placed.
  Node node;
  // True when offsets in the pattern can be added to the start of node. In a string, escapes make
  // the two texts differ in length, so that sum would point to the wrong place.
  bool literal = false;
};

// The pattern a string literal gives RegExp; escaped backslashes become one, other escapes keep
// their meaning as regex escapes.
std::optional<std::string> string_pattern(Node s) {
  if (!s.is("string")) return std::nullopt;
  std::string out;
  // Rebuilds the text piece by piece. The string `"\\d"` gives the pattern `\d`, while `"\x1f"`
  // keeps its escape as written, so the regex parser sees it as an escape and not as a raw
  // character.
  for (Node c = s.first_child(); c; c = c.next_sibling()) {
    if (c.is("string_fragment")) out += c.text();
    else if (c.is("escape_sequence")) {
      std::string_view e = c.text();
      if (e == "\\\\") out += '\\';
      else if (e == "\\\"" || e == "\\'") out += e.substr(1);
      else out += e;
    }
  }
  return out;
}

std::optional<RegexSource> regex_source(Node n, RuleContext& ctx) {
  if (n.is("regex")) {
    Node pat = n.field("pattern"), flags = n.field("flags");
    // No result means that the node is not a regex known from the source, and the rules then stay
    // silent.
    if (!pat) return std::nullopt;
    return RegexSource{std::string(pat.text()), flags ? std::string(flags.text()) : std::string(), pat, true};
  }
  Node f = n.is("new_expression") ? unparen(n.field("constructor")) : callee(n);
  // A local class or variable named RegExp is something else, so the name must resolve to no
  // binding in the file.
  if (!f.is("identifier") || f.text() != "RegExp" || !ctx.semantic().is_global_reference(f)) return std::nullopt;
  auto args = call_arguments(n);
  if (args.empty()) return std::nullopt;
  auto pattern = string_pattern(args[0]);
  if (!pattern) return std::nullopt;
  std::string flags;
  if (args.size() > 1) {
    auto fl = string_value(args[1]);
    // Flags that can't be read make the meaning of the pattern unknown, so the whole call is
    // dropped rather than parsed without them.
    if (!fl) return std::nullopt;
    flags = *fl;
  }
  return RegexSource{*pattern, flags, args[0], false};
}

void no_control_characters_in_regex(Node n, RuleContext& ctx) {
  auto src = regex_source(n, ctx);
  if (!src) return;
  auto parsed = regex::parse(src->pattern, src->flags);
  // A pattern that does not parse is passed over without a report.
  if (!parsed || parsed->controls.empty()) return;
  std::string list;
  for (const auto& c : parsed->controls) {
    if (!list.empty()) list += ", ";
    // A source of one byte is the raw character, which would be invisible in the message, so it is
    // printed as an escape: value 31 gives `\x1f`. Anything longer is already readable and is
    // shown as written.
    if (c.source.size() == 1) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c.value));
      list += buf;
    } else {
      list += c.source;
    }
  }
  ctx.report(src->node, "Unexpected control character(s) in regular expression: " + list);
}

// The high half comes first, from D800 to DBFF, and the low half follows, from DC00 to DFFF. The
// reverse order is not a pair.
bool is_surrogate_pair(char32_t hi, char32_t lo) { return hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF; }

void no_misleading_character_class(Node n, RuleContext& ctx) {
  auto src = regex_source(n, ctx);
  if (!src) return;
  auto parsed = regex::parse(src->pattern, src->flags);
  if (!parsed) return;
  for (const auto& cls : parsed->classes) {
    bool surrogate = false, combined = false;
    // Compares neighbours, so it starts at 1, and a class with fewer than two members is never
    // reported.
    for (std::size_t i = 1; i < cls.members.size(); ++i) {
      const auto& prev = cls.members[i - 1];
      const auto& cur = cls.members[i];
      // Both halves of an astral character share its source bytes.
      const bool same_char = prev.start == cur.start;
      if (!same_char && prev.end != cur.start) continue;  // a range dash or another atom between them
      // Without the u flag, `👍` is read as the halves D83D and DC4D, which match separately. The
      // same pair written as two adjacent escapes is caught as well, since the end of one is the
      // start of the next.
      if (!parsed->unicode && is_surrogate_pair(prev.value, cur.value)) surrogate = true;
      else if (!same_char && regex::is_combining(cur.value) && !cur.escaped) combined = true;
    }
    if (!surrogate && !combined) continue;
    // Class offsets count from the start of the pattern. With the pattern node at 10 and a class
    // from 3 to 7, the report covers 13 to 17. For a string, the whole argument is reported.
    const std::uint32_t at = src->literal ? src->node.start() + static_cast<std::uint32_t>(cls.start) : src->node.start();
    const std::uint32_t to = src->literal ? src->node.start() + static_cast<std::uint32_t>(cls.end) : src->node.end();
    auto r = ctx.report(at, to, surrogate ? "Unexpected surrogate pair in character class. Use the 'u' flag."
                                          : "Unexpected combined character in the character class.");
    // Adding u only when the pattern parses under it; not on save, since the class then matches
    // whole characters instead of halves ("👍".replace(/[👍]/g, "x") gives one x, not two).
    if (surrogate && !combined && src->literal && regex::parse(src->pattern, src->flags + "u")) {
      // The end of the whole literal is also the end of its flags, so `/[👍]/g` becomes `/[👍]/gu`.
      // The flag would not join a combining mark to its base, hence no fix when one is present.
      Node lit = src->node.parent();
      r.unsafe_fix("Add unicode u flag to regex.", {insert_at(lit.end(), "u")});
    }
    // Only the first class with a problem is reported for each pattern.
    return;
  }
}

}  // namespace

// The two regex rules also listen to calls and new expressions, where regex_source sorts out the
// ones that build a RegExp. Both predefined_type rules see each built-in type and filter by text.
void add_suspicious_type_rules(std::vector<RuleSpec>& out) {
  out.push_back({"suspicious", "noConfusingVoidType", {"predefined_type"}, no_confusing_void_type});
  out.push_back({"suspicious", "noConstEnum", {"enum_declaration"}, no_const_enum});
  out.push_back({"suspicious", "noControlCharactersInRegex", {"regex", "new_expression", "call_expression"},
                 no_control_characters_in_regex});
  out.push_back({"suspicious", "noEmptyInterface", {"interface_declaration"}, no_empty_interface});
  out.push_back({"suspicious", "noExplicitAny", {"predefined_type"}, no_explicit_any});
  out.push_back({"suspicious", "noImplicitAnyLet", {"variable_declarator"}, no_implicit_any_let});
  out.push_back({"suspicious", "noMisleadingCharacterClass", {"regex", "new_expression", "call_expression"},
                 no_misleading_character_class});
  out.push_back({"suspicious", "noMisleadingInstantiator", {"interface_declaration", "class_declaration", "class"},
                 no_misleading_instantiator});
  out.push_back({"suspicious", "useNamespaceKeyword", {"module"}, use_namespace_keyword});
}

}  // namespace zel::diag::js
