/*
 * Decides from the shape of the syntax tree alone whether control can run past a statement.
 * completes_normally recurses through blocks, branches, loops, switches and try statements, and
 * asks has_jump_to whether a break or continue brings control back to a statement whose body does
 * not finish. Values are not evaluated beyond literal loop conditions, and where nothing is known
 * the answer is that the statement completes. No state is kept between calls apart from the
 * nesting depth.
 */
#include "js/flow.h"

#include "js/ast_util.h"

namespace zel::diag::js {
namespace {

// Labels written directly on stmt.
bool labeled_with(Node stmt, std::string_view label) {
  // Climbs through stacked labels, so in `a: b: for (;;)` the loop answers to both a and b.
  for (Node p = stmt.parent(); p.is("labeled_statement"); p = p.parent())
    if (p.field("label").text() == label) return true;
  return false;
}

// Looks for break or continue statements (kind) that jump to target; nested functions are
// other flows, and an unlabeled jump belongs to its innermost loop (or switch, for break).
bool has_jump_to(Node target, std::string_view kind) {
  // The descendants of target hold the indexes after its own up to last(), so a flat scan visits
  // them all, and setting i to n.last() skips a whole subtree.
  const SyntaxTree* t = target.tree();
  const std::uint32_t last = target.last();
  for (std::uint32_t i = target.index() + 1; i <= last; ++i) {
    Node n = t->at(i);
    if (is_function_like(n) || n.is("class_body")) {
      i = n.last();
      continue;
    }
    if (n.kind() != kind) continue;
    Node label = n.field("label");
    if (label) {
      if (labeled_with(target, label.text()) ||
          (target.is("labeled_statement") && target.field("label").text() == label.text()))
        return true;
      continue;
    }
    // An unlabeled jump cannot target a labeled statement; it may only end a loop or switch inside
    // it.
    if (target.is("labeled_statement")) continue;
    // The innermost loop takes the jump, whether it is target or not. A switch stops only a break,
    // so a continue inside one climbs on to the loop around it.
    for (Node p = n.parent(); p; p = p.parent()) {
      if (is_loop(p) || (kind == "break_statement" && p.is("switch_statement"))) {
        if (p == target) return true;
        break;
      }
    }
  }
  return false;
}

// False means only that the condition is not recognized as true: a string literal gives false as
// well, and the loop is then taken as one that may end.
bool truthy_literal(Node c) {
  c = unparen(c);
  if (c.is("true")) return true;
  if (c.is("number")) {
    std::string_view t = c.text();
    for (char ch : t)
      if (ch >= '1' && ch <= '9') return true;
  }
  return false;
}

}  // namespace

bool is_loop(Node n) {
  std::string_view k = n.kind();
  return k == "for_statement" || k == "for_in_statement" || k == "while_statement" || k == "do_statement";
}

bool has_break_to(Node target) { return has_jump_to(target, "break_statement"); }
bool has_continue_to(Node loop) { return has_jump_to(loop, "continue_statement"); }

bool is_always_true_condition(Node loop) {
  Node c = loop.field("condition");
  if (loop.is("for_statement")) {
    // `for (;;)` has no condition, which may show up as a missing field, an empty statement or a
    // bare token.
    if (!c || c.is("empty_statement") || !c.named()) return true;
    if (c.is("expression_statement")) c = c.named_child(0);
    return truthy_literal(c);
  }
  return c && truthy_literal(c);
}

// An empty list completes. One statement that does not complete is enough to stop the list, even
// if others follow it.
bool list_completes_normally(const std::vector<Node>& statements) {
  for (Node s : statements)
    if (!completes_normally(s)) return false;
  return true;
}

bool completes_normally(Node s) {
  DepthGuard guard;
  if (guard.deep()) return true;  // taken to complete
  std::string_view k = s.kind();
  if (k == "return_statement" || k == "throw_statement" || k == "break_statement" || k == "continue_statement")
    return false;
  if (k == "statement_block") return list_completes_normally(s.named_children());
  if (k == "if_statement") {
    Node alt = s.field("alternative");
    // Without an else, a false condition goes straight on to the next statement.
    if (!alt) return true;
    return completes_normally(s.field("consequence")) || completes_normally(alt.named_child(0));
  }
  if (k == "while_statement" || k == "for_statement") return !(is_always_true_condition(s) && !has_break_to(s));
  if (k == "do_statement") {
    // The body runs before the condition is read, so it matters here: `do { return; } while (x)`
    // never completes, but a continue in the body reaches the condition and may leave the loop.
    if (has_break_to(s)) return true;
    if (is_always_true_condition(s)) return false;
    return completes_normally(s.field("body")) || has_continue_to(s);
  }
  // In `a: { break a; }` the block itself does not complete, yet the break lands just after the
  // labeled statement.
  if (k == "labeled_statement") return completes_normally(s.field("body")) || has_break_to(s);
  if (k == "switch_statement") {
    Node body = s.field("body");
    bool has_default = false;
    Node last_clause;
    for (Node c : body.named_children()) {
      if (c.is("switch_default")) has_default = true;
      if (c.is("switch_case") || c.is("switch_default")) last_clause = c;
    }
    // Without a default, a value that matches no case skips the whole switch.
    if (!has_default || has_break_to(s)) return true;
    // Earlier clauses fall through into the later ones, so with no break only the clause written
    // last decides, whether or not it is the default.
    return list_completes_normally(case_statements(last_clause));
  }
  if (k == "try_statement") {
    Node fin = s.field("finalizer");
    // The finalizer runs on every way out, so one that does not complete overrides both the body
    // and the handler.
    if (fin && !completes_normally(fin.field("body"))) return false;
    if (completes_normally(s.field("body"))) return true;
    Node handler = s.field("handler");
    return handler && completes_normally(handler.field("body"));
  }
  return true;
}

}  // namespace zel::diag::js
