import { describe, expect, it } from "vitest";

import { planText } from "../editor/types";
import { sampleDocument } from "./sample";

describe("sample document", () => {
  it("its pieces rebuild the five sample lines exactly", () => {
    expect(planText(sampleDocument.plan)).toBe(
      'import { useMemo } from "react";\n\nexport function total(files: File[]) {\n' +
        "  return files.reduce((n, f) => n + f.size, 0);\n}",
    );
    expect(sampleDocument.plan.total_lines).toBe(5);
    expect(sampleDocument.plan.rows.map((r) => r.line)).toEqual([0, 1, 2, 3, 4]);
    // Roles as the table gives them for a few landmarks.
    const role = (line: number, text: string) => sampleDocument.plan.rows[line].spans.find((s) => s.text === text)?.role;
    expect([role(0, "import"), role(0, '"react"'), role(2, "total"), role(2, "File"), role(3, "size"), role(3, "0")]).toEqual(
      ["keyword", "string", "function", "type", "attribute", "number"],
    );
  });
});
