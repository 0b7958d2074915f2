/*
 * Runs the JSX accessibility rules over small snippets, one table of rows per rule, grouped by
 * attributes, content, events and ARIA. Each table goes through one local helper to the shared
 * rule checker, so a row needs only its source and the place where a report is expected. The last
 * two numbers of a full row are the zero-based start and the exclusive end of the reported text;
 * rows may leave the end out. A row with source alone lists code the rule must accept, often
 * several elements in one snippet.
 */
#include "js_rule_table.h"

namespace zel::diag::js::testing {
namespace {

// The snippets are JSX expression statements, so one file kind that accepts JSX serves all the
// tables.
constexpr FileKind TSX = FileKind::TypeScriptJsx;

// Fixes the group and file kind for this file, so a table names only its rule. The rule name is
// passed as a string: a misspelling is not caught by the compiler.
void check(std::string_view rule, const std::vector<Case>& cases) { check_rule("a11y", rule, TSX, cases); }

TEST(JsA11yRules, Attributes) {
  // The range covers the whole attribute: `<input ` takes 7 characters and `accessKey="s"` 13,
  // giving 7 to 20. The capitalized Foo is a component, not an HTML element, and is accepted.
  check("noAccessKey", {
      {"<input accessKey=\"s\" />;", 0, 7, 20},
      {"<input />; <Foo accessKey=\"s\" />;"},
  });
  check("noAutofocus", {
      {"<input autoFocus />;", 0, 7, 16},
      {"<input autoFocus=\"true\" />;", 0, 7},
      {"<input autoFocus={false} />; <Input autoFocus />;"},
  });
  // The fix changes what the opened page can reach, so it is not applied on save.
  check("noBlankTarget", {
      {"<a href=\"http://x.io\" target=\"_blank\">x</a>;", 0, 22, 37,
       "<a href=\"http://x.io\" target=\"_blank\">x</a>;"},
      {"<a href={url} target=\"_blank\" rel=\"noopener\">x</a>;", 0, 14, 29,
       "<a href={url} target=\"_blank\" rel=\"noopener\">x</a>;"},
      {"<a href=\"http://x.io\" target=\"_blank\" rel=\"noreferrer\">x</a>; <a href=\"/local\" target=\"_blank\">y</a>;"},
  });
  check("noDistractingElements", {
      {"<marquee />;", 0, 0, 11},
      {"<blink>x</blink>;", 0, 0},
      {"<div />;"},
  });
  check("noHeaderScope", {
      {"<div scope=\"col\" />;", 0, 5, 16},
      {"<th scope=\"col\" />;"},
  });
  // Only a value known to be above zero is reported, written as a number or a string; the variable
  // n can't be judged and passes.
  check("noPositiveTabindex", {
      {"<div tabIndex={1} />;", 0, 5, 17},
      {"<div tabIndex=\"2\" />;", 0, 5},
      {"<div tabIndex={0} />; <div tabIndex=\"-1\" />; <div tabIndex={n} />;"},
  });
  // With no type the opening tag is marked, 0 to 8, and with a bad type the attribute. In the
  // createElement call the mark starts at the "button" argument, after the 20 characters of
  // `React.createElement(`.
  check("useButtonType", {
      {"<button>x</button>;", 0, 0, 8},
      {"<button type=\"bad\" />;", 0, 8},
      {"React.createElement(\"button\");", 0, 20},
      {"<button type=\"submit\" />; <button type={t} />; <Button />; React.createElement(\"button\", { type: \"reset\" });"},
  });
}

TEST(JsA11yRules, Content) {
  // The word must stand alone: "photo of a cat" is reported, "photograph" is not. An image hidden
  // by aria-hidden may say "image".
  check("noRedundantAlt", {
      {"<img src=\"a\" alt=\"photo of a cat\" />;", 0, 13, 33},
      {"<img src=\"a\" alt=\"a cat\" />; <img alt=\"photograph\" />; <img alt=\"image\" aria-hidden />;"},
  });
  check("noSvgWithoutTitle", {
      {"<svg><circle /></svg>;", 0, 0, 5},
      {"<svg><title></title></svg>;", 0, 0},
      {"<svg><title>Pie</title></svg>; <svg aria-label=\"pie\" />; <svg aria-hidden=\"true\" />;"},
  });
  // An empty alt is accepted, as it marks an image as decorative, while `alt={undefined}` counts
  // as having none.
  check("useAltText", {
      {"<img src=\"a\" />;", 0, 0, 15},
      {"<img alt={undefined} />;", 0, 0},
      {"<input type=\"image\" />;", 0, 0},
      {"<object data=\"a\" />;", 0, 0},
      {"<img alt=\"\" />; <area aria-label=\"a\" />; <object title=\"t\" />; <object>text</object>; <Img />;"},
  });
  // Content hidden by aria-hidden does not count, whether on the child or the anchor itself. An
  // expression such as `{label}` does, since its value is unknown here.
  check("useAnchorContent", {
      {"<a href=\"/\" />;", 0, 0},
      {"<a href=\"/\"><span aria-hidden=\"true\">x</span></a>;", 0, 0},
      {"<a href=\"/\" aria-hidden>x</a>;", 0, 0},
      {"<a href=\"/\">x</a>; <a href=\"/\">{label}</a>; <a href=\"/\" aria-label=\"home\" />;"},
  });
  check("useHeadingContent", {
      {"<h1 />;", 0, 0},
      {"<h2 aria-hidden>x</h2>;", 0, 0},
      {"<h1>Title</h1>; <h3 dangerouslySetInnerHTML={html} />; <h7 />;"},
  });
  check("useHtmlLang", {
      {"<html></html>;", 0, 0, 6},
      {"<html lang=\"\" />;", 0, 0},
      {"<html lang=\"en\" />; <html lang={lang} />;"},
  });
  check("useIframeTitle", {
      {"<iframe src=\"a\" />;", 0, 0},
      {"<iframe title=\"\" />;", 0, 0},
      {"<iframe title=\"map\" />; <iframe title={t} />;"},
  });
  check("useMediaCaption", {
      {"<video src=\"a\" />;", 0, 0},
      {"<audio><track kind=\"subtitles\" /></audio>;", 0, 0},
      {"<video><track kind=\"captions\" /></video>; <video muted />; <audio muted={true} />;"},
  });
  // A missing href marks the opening tag, 0 to 3; a useless one marks the href attribute, 3 to 11
  // for `href="#"`.
  check("useValidAnchor", {
      {"<a>x</a>;", 0, 0, 3},
      {"<a href=\"#\">x</a>;", 0, 3, 11},
      {"<a href=\"javascript:void(0)\">x</a>;", 0, 3},
      {"<a onClick={f}>x</a>;", 0, 0},
      {"<a href=\"/page\">x</a>; <a href={url}>x</a>; <Link>x</Link>;"},
  });
  // Both parts of a tag are checked: "english" is no language code, and in "en-XX" the region is
  // what fails.
  check("useValidLang", {
      {"<html lang=\"english\" />;", 0, 6, 20},
      {"<html lang=\"en-XX\" />;", 0, 6},
      {"<html lang=\"en-US\" />; <html lang=\"zh-Hant-TW\" />; <html lang={l} />;"},
  });
}

TEST(JsA11yRules, Events) {
  // A spread such as `{...p}` may bring in a key handler, so that element passes. A button passes
  // because it already answers to the keyboard.
  check("useKeyWithClickEvents", {
      {"<div onClick={f} />;", 0, 0, 19},
      {"<span onClick={f}>x</span>;", 0, 0},
      {"<div onClick={f} onKeyDown={g} />; <button onClick={f} />; <Foo onClick={f} />; <div {...p} onClick={f} />;"},
  });
  check("useKeyWithMouseEvents", {
      {"<div onMouseOver={f} />;", 0, 5, 20},
      {"<div onMouseOut={f} />;", 0, 5},
      {"<div onMouseOver={f} onFocus={g} onMouseOut={h} onBlur={i} />;"},
  });
}

TEST(JsA11yRules, Aria) {
  // A negative tabIndex takes the div out of the tab order, so hiding it is accepted; with
  // `tabIndex={0}` the aria-hidden attribute is marked, from 18.
  check("noAriaHiddenOnFocusable", {
      {"<button aria-hidden=\"true\">x</button>;", 0, 8, 26},
      {"<div tabIndex={0} aria-hidden=\"true\" />;", 0, 18},
      {"<div aria-hidden=\"true\" />; <button aria-hidden=\"false\" />; <div tabIndex={-1} aria-hidden=\"true\" />;"},
  });
  check("noAriaUnsupportedElements", {
      {"<meta charset=\"utf-8\" role=\"none\" />;", 0, 22},
      {"<script aria-hidden=\"true\" />;", 0, 8},
      {"<meta charset=\"utf-8\" />; <div role=\"none\" />;"},
  });
  check("noInteractiveElementToNoninteractiveRole", {
      {"<input role=\"img\" />;", 0, 7},
      {"<button role=\"heading\">x</button>;", 0, 8},
      {"<button role=\"menuitem\" />; <div role=\"img\" />; <input role={r} />;"},
  });
  // Lists may take menu roles, so ul and li pass where h1 with role button does not.
  check("noNoninteractiveElementToInteractiveRole", {
      {"<h1 role=\"button\">x</h1>;", 0, 4},
      {"<img role=\"checkbox\" />;", 0, 5},
      {"<ul role=\"menu\" />; <li role=\"menuitem\" />; <div role=\"button\" />; <h1 role=\"heading\" />;"},
  });
  // The role decides before the element does: a div with role button may be focusable, one with
  // role article may not.
  check("noNoninteractiveTabindex", {
      {"<div tabIndex=\"0\" />;", 0, 5, 17},
      {"<article tabIndex={0} />;", 0, 9},
      {"<div role=\"article\" tabIndex=\"0\" />;", 0, 20},
      {"<div role=\"button\" tabIndex=\"0\" />; <button tabIndex={0} />; <div tabIndex=\"-1\" />; <Foo tabIndex={0} />;"},
  });
  check("noRedundantRoles", {
      {"<button role=\"button\" />;", 0, 8, 21},
      {"<h1 role=\"heading\">x</h1>;", 0, 4},
      {"<button role=\"link\" />; <div role=\"button\" />;"},
  });
  check("useAriaActivedescendantWithTabindex", {
      {"<div aria-activedescendant={id} />;", 0, 5},
      {"<div aria-activedescendant={id} tabIndex={0} />; <input aria-activedescendant={id} />;"},
  });
  // A checkbox input with role switch needs no aria-checked, since the native control carries that
  // state.
  check("useAriaPropsForRole", {
      {"<span role=\"checkbox\" />;", 0, 6, 21},
      {"<div role=\"heading\">x</div>;", 0, 5},
      {"<span role=\"checkbox\" aria-checked=\"false\" />; <div role=\"button\" />; <input type=\"checkbox\" role=\"switch\" />;"},
  });
  check("useValidAriaProps", {
      {"<div aria-labeledby=\"x\" />;", 0, 5, 23},
      {"<div aria-labelledby=\"x\" aria-hidden=\"true\" data-x=\"1\" />;"},
  });
  // "range" is an abstract ARIA role, not for use in markup. A role may list several names
  // separated by spaces, so "button switch" passes.
  check("useValidAriaRole", {
      {"<div role=\"datepicker\" />;", 0, 5, 22},
      {"<div role=\"range\" />;", 0, 5},
      {"<div role />;", 0, 5},
      {"<div role=\"button\" />; <div role=\"button switch\" />; <div role={r} />;"},
  });
  // Values are checked by the attribute's own type: "mixed" suits aria-checked but "yes" does not,
  // and aria-level needs a number. The expression `{h}` is left alone.
  check("useValidAriaValues", {
      {"<span aria-checked=\"yes\" />;", 0, 6, 24},
      {"<div aria-level=\"x\" />;", 0, 5},
      {"<span aria-checked=\"mixed\" aria-level={2} aria-hidden={h} aria-sort=\"ascending\" />;"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing
