import { describe, expect, it } from "vitest";
import { conversionIds } from "../../editor/languages.generated";
import { convertGroups, formatConversions } from "./ops";

describe("the convert panel", () => {
  it("offers every conversion the backend runs, and no other", () => {
    // A tab of each format the backend converts between is offered that format's conversions.
    const languages = new Set(conversionIds.flatMap((id) => (id.includes(">") ? id.split(">") : [])));
    const formats = [...languages].flatMap((language) => formatConversions(language, ""));
    const offered = [...convertGroups.flatMap((g) => g.items), ...formats].map((op) => op.id);
    expect([...new Set(offered)].sort()).toEqual([...conversionIds].sort());
  });
});
