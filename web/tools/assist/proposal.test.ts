import { describe, expect, it } from "vitest";
import { Answer } from "./answer";
import { cleanStream, endingAs, extendStream, extractProposal, proposalOf, readProposal, streamTail, type ProposalReading, type StreamProgress } from "./proposal";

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

// Regression: a whole document's Fix or Edit dropped its final line break.
describe("a proposal ends as the text it replaces", () => {
  it.each([
    ["a", "x\n", "a\n"],
    ["a\nb", "x\r\n", "a\nb\r\n"],
    ["a\n", "x", "a"],
    ["a\n", "x\n", "a\n"],
    ["a\r\n", "x\n", "a\n"],
    ["a\n\n", "x\n", "a\n\n"],
    ["a\n\n", "x", "a\n"],
    ["a", "x", "a"],
  ])("%j in place of %j is %j", (proposal, original, ended) => {
    const out = endingAs(Answer.from([...proposal]), original);
    expect([String(out), out.lineCount()]).toEqual([ended, ended.split("\n").length]);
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
    let answer = Answer.of();
    for (let at = 0; at < raw.length; at += 997) {
      answer = answer.append([raw.slice(at, at + 997)]);
      const before: StreamProgress | null = progress;
      const now: StreamProgress = extendStream(before, answer);
      progress = now;
      // What was settled is still shown as it was: the parts never need drawing again.
      before?.parts.forEach((p, i) => expect(now.parts[i]).toBe(p));
      expect(now.parts.join("") + streamTail(now)).toBe(cleanStream(raw.slice(0, at + 997)));
    }
    expect(progress!.parts.length).toBeGreaterThan(3);
  });
});

// Answers cut into pieces at every place: fences, CR LF and line breaks split between two pieces.
const cutCases = [
  `Here you go:\n${F}ts\nconst a = 1;\n${F}\nDone.`,
  `${F}\nx\n\n${F}`,
  `${F}x${F}`,
  `${F}x${F} more\nlines`,
  `a\`\`b \`\` ${F}ts\n\`\`x\`\`\n\`${F}\n`,
  `${F}ts\r\nlet a = 2;\r\nlet b = 2;\r\n\r\n${F}\r\n`,
  "x\ry\r\n\rz",
  "  \n plain answer \n\n",
  `${F}ts\nconst a`,
  `${F}${F}${F}\n${F}`,
  "````\n`a`\n````",
];

describe("reading an answer piece by piece", () => {
  const lfOnly = (t: string) => t.replace(/\r\n?/g, "\n");
  const cuts = (text: string) => [
    ...Array.from({ length: text.length + 1 }, (_, i) => [text.slice(0, i), text.slice(i)]),
    [...text],
  ];

  it.each(cutCases)("%j gives what the whole gives, however it is cut", (text) => {
    const whole = extractProposal(lfOnly(text));
    for (const pieces of cuts(text)) {
      let reading: ProposalReading | null = null;
      let stream: StreamProgress | null = null;
      let answer = Answer.of();
      for (const piece of pieces) {
        answer = answer.append([piece]);
        reading = readProposal(reading, answer);
        stream = extendStream(stream, answer);
        expect(stream.parts.join("") + streamTail(stream)).toBe(cleanStream(answer.toString()));
      }
      const proposal = proposalOf(reading!);
      expect(proposal.toString()).toBe(whole);
      expect(proposal.lineCount()).toBe(whole.split("\n").length);
    }
  });
});
