import { describe, expect, it } from "vitest";
import { cleanStream, extractProposal, extendStream, type StreamProgress } from "./proposal";

const F = "```";

describe("extractProposal", () => {
  it.each([
    [`Here you go:\n${F}ts\nconst a = 1;\n${F}\nDone.`, "const a = 1;"],
    [`${F}\nx\n\n${F}`, "x\n"],
    [`${F}x${F}`, "x"],
    ["  \n plain answer \n", "plain answer"],
    [`${F}ts\nconst a`, `${F}ts\nconst a`],
    [`${F}a${F} then ${F}b${F}`, "a"],
    ["", ""],
  ])("%j", (answer, proposal) => {
    expect(extractProposal(answer)).toBe(proposal);
  });
});

describe("cleanStream", () => {
  it.each([
    [`Sure:\n${F}py\nx = 1\n`, "Sure:\nx = 1\n"],
    [`${F}p`, ""],
    [`${F}ts\ncode\n${F}  \n`, "code\n"],
    [`${F}ts\ncode\n${F}\nAfter.`, `code\n${F}\nAfter.`],
    ["no fence at all", "no fence at all"],
    [`${F}ts\ncode\n\`${F}\n\n`, "code\n`"],
    [`${F}ts\ncode\n${F}\t\r\n \n`, "code\n"],
    [`${F}ts\ncode${F}x`, `code${F}x`],
    [`${F}ts\n  \n`, "  \n"],
  ])("%j", (stream, shown) => {
    expect(cleanStream(stream)).toBe(shown);
  });
});

describe("the shown stream in settled parts", () => {
  it("keeps every part as the stream grows, and parts and rest give the shown text", () => {
    const line = (i: number) => (i % 50 === 7 ? "```ts" : i % 13 === 0 ? "   " : `  const v${i} = ${i};`);
    const raw = Array.from({ length: 4000 }, (_, i) => line(i)).join("\n") + "\n```\n\n";
    let progress: StreamProgress | null = null;
    for (let at = 1; at <= raw.length; at += 997) {
      const shown = cleanStream(raw.slice(0, at));
      const before: StreamProgress | null = progress;
      const now: StreamProgress = extendStream(before, shown);
      progress = now;
      // What was settled is still shown as it was: the parts never need drawing again.
      if (before) expect(shown.startsWith(before.head)).toBe(true);
      before?.parts.forEach((p, i) => expect(now.parts[i]).toBe(p));
      expect(now.parts.join("")).toBe(now.head);
      expect(shown.startsWith(now.head)).toBe(true);
    }
    expect(progress!.parts.length).toBeGreaterThan(3);
  });
});
