// The a11y rules on HTML elements and their attributes in JSX: alternative texts, content,
// focus, links, language and media.
#include <cstdlib>
#include <string>

#include "js/registry.h"
#include "js/rules_a11y_util.h"

namespace zel::diag::js {

// Declared outside the unnamed namespace below, where the same line would declare a different
// function, local to this file.
void add_a11y_aria_rules(std::vector<RuleSpec>& out);

namespace {

using namespace a11y;

// Covers both <a> and <a/>; closing tags are not visited. The vector is filled during static
// initialisation, so add_a11y_rules must not be called from another file's static initialiser.
const std::vector<std::string_view> kElementKinds = {"jsx_opening_element", "jsx_self_closing_element"};

// The value does not matter unless it is undefined: a dynamic one is reported too.
void no_access_key(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  Node a = attr(el, "accessKey");
  if (!a || is_undefined_value(a)) return;
  ctx.report(a, "Avoid the accessKey attribute to reduce inconsistencies between keyboard shortcuts and screen reader keyboard commands.");
}

// A value known to be false or undefined passes, but one that cannot be read statically is still
// reported.
void no_autofocus(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  Node a = attr(el, "autoFocus");
  if (!a) return;
  auto v = static_value(a);
  if ((v && *v == "false") || is_undefined_value(a)) return;
  ctx.report(a, "Avoid the autoFocus attribute.");
}

// A leading // takes the page's own scheme and may lead to another host, so it counts as external.
// substr clamps its length, so an href shorter than the prefix simply compares unequal.
bool is_external(std::string_view href) {
  return href.substr(0, 7) == "http://" || href.substr(0, 8) == "https://" || href.substr(0, 2) == "//";
}

// Reports a link when its target is statically _blank in any letter case, its href is external or
// dynamic, and its rel is known to lack noreferrer. A missing href or an unreadable target ends
// the check.
void no_blank_target(Node el, RuleContext& ctx) {
  if (tag(el) != "a") return;
  Node target = attr(el, "target");
  auto tv = static_value(target);
  if (!tv || !ascii_iequal(*tv, "_blank")) return;
  Node href = attr(el, "href");
  if (!href) return;
  auto hv = static_value(href);
  // A dynamic href may be external.
  if (hv && !is_external(*hv)) return;
  Node rel = attr(el, "rel");
  if (rel) {
    auto rv = static_value(rel);
    // A rel computed at run time may hold noreferrer, so it gets the benefit of the doubt.
    if (!rv) return;
    std::string_view r = *rv;
    // Compares whole words: "noopener noreferrer" is cut at 8 and then at 19, and the second word
    // matches. Doubled spaces give empty words, which match nothing.
    for (std::size_t p = 0; p < r.size();) {
      std::size_t e = r.find(' ', p);
      if (e == std::string_view::npos) e = r.size();
      if (ascii_iequal(r.substr(p, e - p), "noreferrer")) return;
      p = e + 1;
    }
  }
  auto report = ctx.report(target, "Avoid using target=\"_blank\" without rel=\"noreferrer\".");
  // Not applied on save: the opened page loses window.opener and the Referer, which it may rely on.
  if (!rel) report.unsafe_fix("Add the rel=\"noreferrer\" attribute.", {insert_at(target.end(), " rel=\"noreferrer\"")});
  else if (jsx_attribute_value(rel).is("string")) {
    Node v = jsx_attribute_value(rel);
    // The dereference holds because a rel without a static value has already returned above.
    const bool empty = static_value(rel)->empty();
    // The position is just inside the closing quote. The leading space keeps the words apart, so
    // rel="noopener" becomes rel="noopener noreferrer"; an empty rel needs none.
    report.unsafe_fix("Add \"noreferrer\" to the rel attribute.",
                    {insert_at(v.end() - 1, empty ? "noreferrer" : " noreferrer")});
  }
}

void no_distracting_elements(Node el, RuleContext& ctx) {
  std::string_view t = tag(el);
  if (t == "marquee" || t == "blink") ctx.report(el, "Don't use the '" + std::string(t) + "' element.");
}

void no_header_scope(Node el, RuleContext& ctx) {
  if (!is_dom(el) || tag(el) == "th") return;
  if (Node a = attr(el, "scope")) ctx.report(a, "Avoid using the scope attribute on elements other than th elements.");
}

void no_positive_tabindex(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  Node a = attr(el, "tabIndex");
  auto v = static_value(a);
  if (!v) return;
  char* end = nullptr;
  const double n = std::strtod(v->c_str(), &end);
  // The whole text must be a number: "5px" stops at the p and is ignored, as are "0" and "-1",
  // while "3" is reported.
  if (end && *end == '\0' && !v->empty() && n > 0)
    ctx.report(a, "Avoid positive values for the tabIndex prop.");
}

// Cuts the text into runs of ASCII letters and compares each run whole, in any letter case.
// "photo-album" matches through its first run, "photograph" does not. A run is empty only at the
// end of the text, where the loop then stops.
bool has_redundant_word(std::string_view alt) {
  static const std::string_view words[] = {"image", "picture", "photo"};
  std::size_t p = 0;
  while (p < alt.size()) {
    while (p < alt.size() && !((alt[p] >= 'a' && alt[p] <= 'z') || (alt[p] >= 'A' && alt[p] <= 'Z'))) ++p;
    std::size_t e = p;
    while (e < alt.size() && ((alt[e] >= 'a' && alt[e] <= 'z') || (alt[e] >= 'A' && alt[e] <= 'Z'))) ++e;
    for (auto w : words)
      if (ascii_iequal(alt.substr(p, e - p), w)) return true;
    p = e;
  }
  return false;
}

// An image that is_hidden accepts is left out, as is an alt text that is not known statically.
void no_redundant_alt(Node el, RuleContext& ctx) {
  if (tag(el) != "img" || is_hidden(el)) return;
  Node a = attr(el, "alt");
  auto v = static_value(a);
  if (v && has_redundant_word(*v))
    ctx.report(a, "Avoid the words \"image\", \"picture\", or \"photo\" in img element alt text.");
}

// An svg passes with a label that is dynamic or not empty, with a role that marks it as
// decoration, or with a title child that has children of its own. The first of these found ends
// the check.
void no_svg_without_title(Node el, RuleContext& ctx) {
  if (tag(el) != "svg" || is_hidden(el)) return;
  for (std::string_view label : {"aria-label", "aria-labelledby"}) {
    auto v = static_value(attr(el, label));
    // Presence is tested separately because an empty v alone may also mean that the value is
    // dynamic.
    if (attr(el, label) && (!v || !v->empty())) return;
  }
  if (auto role = static_value(attr(el, "role")); role && (*role == "presentation" || *role == "none")) return;
  for (Node c : jsx_children(element_of(el)))
    if (is_jsx_element(c) && jsx_tag_name(c) == "title" && !jsx_children(c).empty()) return;
  ctx.report(el, "Alternative text title element cannot be empty.");
}

// True as soon as one of the named attributes could give a label. A dynamic value counts, while
// undefined and the empty string are passed over and the next name is tried.
bool has_label(Node el, std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    Node a = attr(el, name);
    if (!a || is_undefined_value(a)) continue;
    auto v = static_value(a);
    if (!v || !v->empty()) return true;
  }
  return false;
}

void use_alt_text(Node el, RuleContext& ctx) {
  std::string_view t = tag(el);
  // The spread may bring an alt that cannot be seen here. An alt written out is still judged.
  if (has_spread(el) && !attr(el, "alt")) return;
  if (t == "img" || t == "area" || (t == "input" && ascii_iequal(static_value(attr(el, "type")).value_or(""), "image"))) {
    Node alt = attr(el, "alt");
    // An empty alt is accepted, since alt="" is how HTML marks an image as decorative.
    if (alt && !is_undefined_value(alt)) return;
    // The aria labels stand in for alt on area and input elements only.
    if (t != "img" && has_label(el, {"aria-label", "aria-labelledby"})) return;
    if (t == "img" && is_hidden(el)) return;
    ctx.report(el, "Provide a text alternative through the alt, aria-label or aria-labelledby attribute.");
  } else if (t == "object") {
    // An object element has no alt, so its title, its labels or the content inside it serve
    // instead.
    if (has_label(el, {"title", "aria-label", "aria-labelledby"}) || has_accessible_content(el)) return;
    ctx.report(el, "Provide a text alternative through the title, aria-label or aria-labelledby attribute, or content.");
  }
}

void use_anchor_content(Node el, RuleContext& ctx) {
  if (tag(el) != "a") return;
  // Being hidden is tested first and outweighs the rest: a hidden anchor is reported even when it
  // has content or a label.
  if (!is_hidden(el) && (has_accessible_content(el) || has_label(el, {"aria-label", "aria-labelledby", "title"})))
    return;
  ctx.report(el, "Provide screen reader accessible content when using a elements.");
}

// Handles two spellings of a button, the JSX element and the createElement call, under one
// message. In both, a missing type is reported on the button and a wrong one on the type itself.
void use_button_type(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Provide an explicit type prop for the button element.";
  auto valid = [](std::string_view v) { return v == "button" || v == "submit" || v == "reset"; };
  if (n.is("call_expression")) {
    if (!is_create_element_call(n)) return;
    auto args = call_arguments(n);
    // Only a first argument that is the string "button" is of interest; components and variables
    // are skipped.
    if (args.empty() || string_value(args[0]).value_or("") != "button") return;
    Node prop = create_element_prop(n, "type");
    if (!prop) {
      ctx.report(args[0], msg);
      return;
    }
    auto v = prop.is("pair") ? string_value(unparen(prop.field("value"))) : std::nullopt;
    // Just a string literal is judged. A variable, a call or a shorthand property may hold a valid
    // type at run time and passes.
    if (prop.is("pair") && unparen(prop.field("value")).is("string") && !valid(v.value_or("")))
      ctx.report(prop, msg);
    return;
  }
  if (tag(n) != "button") return;
  Node type = attr(n, "type");
  if (!type) {
    // A spread may supply the type, so its absence proves nothing.
    if (!has_spread(n)) ctx.report(n, msg);
    return;
  }
  auto v = static_value(type);
  if (v && !valid(*v)) ctx.report(type, msg);
}

void use_heading_content(Node el, RuleContext& ctx) {
  std::string_view t = tag(el);
  // The length test comes first, which makes the two index reads valid. It lets h1 to h6 through;
  // hr fails because r sorts after 6.
  if (t.size() != 2 || t[0] != 'h' || t[1] < '1' || t[1] > '6') return;
  // As with anchors, a hidden heading is reported whatever it contains.
  if (!is_hidden(el) && (has_accessible_content(el) || has_label(el, {"aria-label", "aria-labelledby", "title"})))
    return;
  ctx.report(el, "Provide screen reader accessible content when using heading elements.");
}

void use_html_lang(Node el, RuleContext& ctx) {
  if (tag(el) != "html" || has_spread(el)) return;
  Node lang = attr(el, "lang");
  auto v = static_value(lang);
  // A dynamic value passes. A static one must be neither empty nor the text "true", which names no
  // language.
  if (lang && !is_undefined_value(lang) && (!v || (!v->empty() && *v != "true"))) return;
  ctx.report(el, "Provide a lang attribute when using the html element.");
}

void use_iframe_title(Node el, RuleContext& ctx) {
  if (tag(el) != "iframe" || has_spread(el)) return;
  Node title = attr(el, "title");
  auto v = static_value(title);
  // The same test as for lang on html: dynamic titles pass, while undefined, empty and "true" do
  // not.
  if (title && !is_undefined_value(title) && (!v || (!v->empty() && *v != "true"))) return;
  ctx.report(el, "Provide a title attribute when using iframe elements.");
}

void use_key_with_click_events(Node el, RuleContext& ctx) {
  // Elements with a spread are skipped because a keyboard handler may come with it.
  if (!is_dom(el) || !attr(el, "onClick") || has_spread(el) || is_hidden(el)) return;
  // One keyboard handler of the three is enough, whatever its value.
  if (attr(el, "onKeyDown") || attr(el, "onKeyUp") || attr(el, "onKeyPress")) return;
  // Elements that answer the keyboard by themselves.
  if (aria::is_interactive_element(tag(el), attributes_of(el))) return;
  if (auto role = static_value(attr(el, "role")); role && (*role == "presentation" || *role == "none")) return;
  ctx.report(el, "Enforce to have the onClick mouse event with the onKeyUp, the onKeyDown, or the onKeyPress keyboard event.");
}

// The two pairs are checked independently, so one element can receive two reports, each placed on
// the mouse attribute that lacks its partner.
void use_key_with_mouse_events(Node el, RuleContext& ctx) {
  if (!is_dom(el) || has_spread(el)) return;
  if (Node a = attr(el, "onMouseOver"); a && !attr(el, "onFocus"))
    ctx.report(a, "onMouseOver must be accompanied by onFocus for accessibility.");
  if (Node a = attr(el, "onMouseOut"); a && !attr(el, "onBlur"))
    ctx.report(a, "onMouseOut must be accompanied by onBlur for accessibility.");
}

void use_media_caption(Node el, RuleContext& ctx) {
  std::string_view t = tag(el);
  if (t != "audio" && t != "video") return;
  if (Node muted = attr(el, "muted")) {
    auto v = static_value(muted);
    // Muted media needs no captions. Any value except a static "false" counts as muted, a dynamic
    // one included.
    if (!v || *v != "false") return;
  }
  for (Node c : jsx_children(element_of(el))) {
    if (!is_jsx_element(c) || jsx_tag_name(c) != "track") continue;
    // A track whose kind is missing, dynamic or something else, such as "subtitles", does not
    // satisfy the rule, and the search goes on to the next child.
    auto kind = static_value(jsx_attribute(jsx_opening(c), "kind"));
    if (kind && ascii_iequal(*kind, "captions")) return;
  }
  ctx.report(el, "Provide a track for captions when using audio or video elements.");
}

// Tells apart an anchor that acts as a button from one that lacks a destination: with an onClick
// the message for a missing or empty target suggests a button instead. A dynamic href is not
// judged.
void use_valid_anchor(Node el, RuleContext& ctx) {
  if (tag(el) != "a" || has_spread(el)) return;
  Node href = attr(el, "href");
  Node click = attr(el, "onClick");
  if (!href) {
    if (click) ctx.report(el, "Use a button element instead of an a element.");
    else ctx.report(el, "Provide a href attribute for the a element.");
    return;
  }
  if (is_undefined_value(href)) {
    ctx.report(href, "Provide a valid value for the attribute href.");
    return;
  }
  auto v = static_value(href);
  if (!v) return;
  std::string_view h = *v;
  // Leading blanks are dropped before the comparison, so " #" is treated like "#". Text made only
  // of blanks becomes empty and is reported.
  std::size_t s = h.find_first_not_of(" \t");
  h = s == std::string_view::npos ? std::string_view() : h.substr(s);
  const bool js = h.size() >= 11 && ascii_iequal(h.substr(0, 11), "javascript:");
  // Just the bare "#" is refused; a fragment such as "#top" is a real destination.
  if (h.empty() || h == "#" || js || h == "true")
    ctx.report(href, click ? "Use a button element instead of an a element." : "Provide a valid value for the attribute href.");
}

void use_valid_lang(Node el, RuleContext& ctx) {
  if (tag(el) != "html") return;
  Node lang = attr(el, "lang");
  auto v = static_value(lang);
  // A missing or empty lang is left to use_html_lang, so the same element is not reported twice
  // for it. An attribute written without a value is skipped as well.
  if (!v || v->empty() || !jsx_attribute_value(lang)) return;
  if (!aria::is_valid_lang(*v)) ctx.report(lang, "Provide a valid value for the lang attribute.");
}

}  // namespace

// Each entry copies the list of node kinds and pairs a rule name with its visit function. The
// order here does not reach the driver, since all_rules sorts the full list afterwards.
void add_a11y_rules(std::vector<RuleSpec>& out) {
  out.push_back({"a11y", "noAccessKey", kElementKinds, no_access_key});
  out.push_back({"a11y", "noAutofocus", kElementKinds, no_autofocus});
  out.push_back({"a11y", "noBlankTarget", kElementKinds, no_blank_target});
  out.push_back({"a11y", "noDistractingElements", kElementKinds, no_distracting_elements});
  out.push_back({"a11y", "noHeaderScope", kElementKinds, no_header_scope});
  out.push_back({"a11y", "noPositiveTabindex", kElementKinds, no_positive_tabindex});
  out.push_back({"a11y", "noRedundantAlt", kElementKinds, no_redundant_alt});
  out.push_back({"a11y", "noSvgWithoutTitle", kElementKinds, no_svg_without_title});
  out.push_back({"a11y", "useAltText", kElementKinds, use_alt_text});
  out.push_back({"a11y", "useAnchorContent", kElementKinds, use_anchor_content});
  // Lists call_expression as well, without which the createElement branch of use_button_type would
  // not be reached.
  out.push_back({"a11y", "useButtonType", {"jsx_opening_element", "jsx_self_closing_element", "call_expression"}, use_button_type});
  out.push_back({"a11y", "useHeadingContent", kElementKinds, use_heading_content});
  out.push_back({"a11y", "useHtmlLang", kElementKinds, use_html_lang});
  out.push_back({"a11y", "useIframeTitle", kElementKinds, use_iframe_title});
  out.push_back({"a11y", "useKeyWithClickEvents", kElementKinds, use_key_with_click_events});
  out.push_back({"a11y", "useKeyWithMouseEvents", kElementKinds, use_key_with_mouse_events});
  out.push_back({"a11y", "useMediaCaption", kElementKinds, use_media_caption});
  out.push_back({"a11y", "useValidAnchor", kElementKinds, use_valid_anchor});
  out.push_back({"a11y", "useValidLang", kElementKinds, use_valid_lang});
  add_a11y_aria_rules(out);
}

}  // namespace zel::diag::js
