/** The memoised per-line pieces of the windowed layers and the gutter. */
import { memo } from "react";
import { clipPieces, highlightPieces, squigglePieces, type ColRange, type Piece } from "./segments";
import type { HighlightRow } from "./types";

function renderPieces(pieces: Piece[]) {
  return pieces.map((p, i) =>
    p.cls ? (
      <span key={i} className={p.cls}>
        {p.text}
      </span>
    ) : (
      <span key={i}>{p.text}</span>
    ),
  );
}

/** A line's pieces outside `clip` (a range of its offsets), drawn as plain runs. */
type Clip = readonly [number, number] | undefined;

function clipped(pieces: Piece[], clip: Clip): Piece[] {
  return clip ? clipPieces(pieces, [clip]) : pieces;
}

function sameClip(a: Clip, b: Clip): boolean {
  return a === b || (!!a && !!b && a[0] === b[0] && a[1] === b[1]);
}

// Each line is a block of its own: a key then lays out again only the line it changed, where one
// run of text for all drawn lines was laid out whole. The line break ends it as it ends the text
// area's line, so an empty line keeps its height.
type HighlightProps = { text: string; row: HighlightRow | undefined; clip?: Clip };

export const HighlightLine = memo(
  function HighlightLine(props: HighlightProps) {
    return (
      <span className="ed-l">
        {renderPieces(clipped(highlightPieces(props.text, props.row), props.clip))}
        {"\n"}
      </span>
    );
  },
  (a, b) => a.text === b.text && a.row === b.row && sameClip(a.clip, b.clip),
);

type SquiggleProps = { text: string; ranges: ColRange[] | undefined; clip?: Clip };

export const SquiggleLine = memo(
  function SquiggleLine(props: SquiggleProps) {
    return (
      <span className="ed-l">
        {props.ranges ? renderPieces(clipped(squigglePieces(props.text, props.ranges), props.clip)) : props.text}
        {"\n"}
      </span>
    );
  },
  (a, b) => a.text === b.text && a.ranges === b.ranges && sameClip(a.clip, b.clip),
);

export const LineNumber = memo(function LineNumber(props: { num: number; err: boolean; height?: number }) {
  return (
    <div className={props.err ? "ed-ln ed-ln-err" : "ed-ln"} style={props.height !== undefined ? { height: props.height } : undefined}>
      {props.num}
    </div>
  );
});

export function Spacer({ height }: { height: number }) {
  return height > 0 ? <span className="ed-spacer" style={{ height }} /> : null;
}
