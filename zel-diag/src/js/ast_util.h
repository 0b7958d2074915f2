#pragma once
// Small questions about syntax nodes that many rules ask.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "js/syntax_tree.h"

namespace zel::diag::js {

// The expression inside any number of parentheses.
Node unparen(Node n);
// The subtree's tokens joined by blanks, so that layout and comments do not matter.
std::string token_text(Node n);
// The outermost parenthesized_expression wrapping n, or n itself.
Node outer_paren(Node n);
bool is_function_like(Node n);  // functions, arrows, methods
// Functions that bind their own `this` (not arrows), class bodies count too.
bool binds_this(Node n);
// Nearest enclosing function-like node.
Node enclosing_function(Node n);
// Statements of a program, statement_block, switch_case or switch_default, comments left out.
std::vector<Node> statements_of(Node container);
// Named children other than comments of an `arguments` node of a call or new expression.
std::vector<Node> call_arguments(Node call);
// `obj.prop` with a plain identifier object and property name (either may be empty to match any).
bool is_member(Node n, std::string_view object, std::string_view property);
std::string_view member_property(Node member);
// The callee of a call_expression with parentheses removed.
Node callee(Node call);
// The decoded value of a string literal without escapes other than simple ones; none when the
// node is no plain string literal.
std::optional<std::string> string_value(Node n);
bool is_string_literal(Node n);
bool is_literal(Node n);  // string, number, true, false, null, regex, template without substitutions
// The operator token of a binary, unary, update or assignment expression.
std::string_view operator_of(Node n);
// Whether a `type` keyword marks the import, export or name in braces `n` as a type only.
bool has_type_keyword(Node n);
// The white space at the start of the line holding offset.
std::string indentation_at(std::string_view text, std::uint32_t offset);
// Whether an identifier is a valid JavaScript identifier name (ASCII letters, digits, $ and _).
bool is_identifier_name(std::string_view s);
bool is_reserved_word(std::string_view s);
// Children of a switch case that are its statements.
std::vector<Node> case_statements(Node clause);
// Counts the nesting of a recursive check on this thread; deep() tells it to give up, so that
// generated code nested thousands deep cannot exhaust the stack.
class DepthGuard {
 public:
  DepthGuard() { ++depth(); }
  ~DepthGuard() { --depth(); }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool deep() const { return depth() > 256; }

 private:
  static int& depth() {
    thread_local int d = 0;
    return d;
  }
};

// The statement a labeled_statement labels, through nested labels.
Node labeled_body(Node labeled);

}  // namespace zel::diag::js
