import { describe, expect, it } from "vitest";
import { cleanStream, extractProposal } from "./proposal";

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
  ])("%j", (stream, shown) => {
    expect(cleanStream(stream)).toBe(shown);
  });
});
