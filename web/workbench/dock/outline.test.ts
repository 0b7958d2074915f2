import { describe, expect, it } from "vitest";
import { extractOutline } from "./outline";

// [language, line, the entry it gives as "kind name", or null]
const LINES: [string, string, string | null][] = [
  ["TypeScript", "export default async function main() {", "fn main"],
  ["TypeScript", "export const handler = async (req) => {", "fn handler"],
  ["TypeScript", "const x = (a) => a", "fn x"],
  ["TypeScript", "export const y = 5", null],
  ["TypeScript", "let z = () => 1", null],
  ["TypeScript", "  render() {", null],
  ["TypeScript", "export default class App {", null],
  ["TypeScript", "export const enum E {", null],
  ["TypeScript", "function* gen() {", null],
  ["TypeScript", "export abstract class Base {", "class Base"],
  ["TypeScript", "export interface Props {", "type Props"],
  ["TypeScript", "type $Id = string;", "type $Id"],
  ["TypeScript", "enum Color { Red }", "type Color"],
  ["TypeScript React", "function App() {", "fn App"],
  ["JavaScript React", "class Widget extends Base {", "class Widget"],
  ["JavaScript", "  async function inner() {}", "fn inner"],
  ["Python", "    def method(self):", "fn method"],
  ["Python", "async def f():", null],
  ["Python", "class Node(Base):", "class Node"],
  ["Rust", "impl Display for Foo {", "impl Foo"],
  ["Rust", "impl Foo {", "impl Foo"],
  ["Rust", "impl<T> Foo<T> {", null],
  ["Rust", "pub(crate) fn x() {", null],
  ["Rust", "unsafe fn u() {", null],
  ["Rust", "pub async fn serve() {", "fn serve"],
  ["Rust", "pub struct Point {", "type Point"],
  ["Rust", "enum Shape {", "type Shape"],
  ["Rust", "pub trait Draw {", "type Draw"],
  ["C#", "public static class Program", "class Program"],
  ["C#", "public sealed class X", null],
  ["C#", "public partial class P", null],
  ["C#", "internal interface IFoo", "type IFoo"],
  ["CSS", "body{", "sel body"],
  ["CSS", ".btn:hover {", "sel .btn:hover"],
  ["CSS", "ul > li {", "sel ul > li"],
  ["CSS", ".a .b {", null],
  ["CSS", "#id .c{", null],
  ["CSS", ".a, .b {", null],
  ["CSS", "a[href] {", null],
  ["CSS", "@media (max-width: 600px) {", null],
  ["SCSS", "  .nested {", "sel .nested"],
  ["Markdown", "## Title", "h Title"],
  ["Markdown", "###### Six  ", "h Six"],
  ["Markdown", "#Title", null],
  ["Markdown", "####### Seven", null],
  ["YAML", "name: x", "key name"],
  ["YAML", "  nested: x", null],
  ["YAML", "- item: x", null],
  ["JSON", '"name": 1', null],
  ["JSON", "name: 1", "key name"],
  ["TOML", "name = 1", null],
  ["TOML", "my-key: 1", "key my-key"],
  ["C++", "int main() {", null],
  ["Go", "func main() {", null],
  ["Plain Text", "function f() {", null],
  ["HTML", "body {", null],
];

const shown = (text: string, language: string) => extractOutline(text, language).map((e) => `${e.kind} ${e.name}`);

describe("extractOutline", () => {
  it.each(LINES)("%s: %s", (language, line, entry) => {
    expect(shown(line, language)).toEqual(entry === null ? [] : [entry]);
  });

  it("gives entries in line order with 0-based lines, one per line", () => {
    const text = "import x from 'y';\nexport interface A {}\n\nexport function b() {}\nclass C {}\n";
    expect(extractOutline(text, "TypeScript")).toEqual([
      { name: "A", kind: "type", line: 1 },
      { name: "b", kind: "fn", line: 3 },
      { name: "C", kind: "class", line: 4 },
    ]);
  });

  it("lists headings inside fenced code like any other line", () => {
    expect(shown("# Top\n```\n# not really\n```", "Markdown")).toEqual(["h Top", "h not really"]);
  });
});
