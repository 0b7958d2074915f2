/** The browser preview's own formatting: JSON re-printed, every other text tidied. */

export type LocalFormat = { text: string; formatter: "json" | "tidy" } | { error: string };

/** Trailing spaces and tabs off every line, and exactly one final line feed. */
export function tidyText(text: string): string {
  const lines = text.split("\n").map((l) => l.replace(/[ \t]+$/, ""));
  return lines.join("\n").replace(/\n+$/, "") + "\n";
}

export function localFormat(language: string, text: string): LocalFormat {
  if (language !== "JSON") return { text: tidyText(text), formatter: "tidy" };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { error: "invalid JSON" };
  }
  return { text: JSON.stringify(value, null, 2) + "\n", formatter: "json" };
}
