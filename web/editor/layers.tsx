/** The memoised per-line pieces of the windowed layers and the gutter. */
import { memo } from "react";
import { highlightPieces, squigglePieces, type ColRange, type Piece } from "./segments";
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

export const HighlightLine = memo(function HighlightLine(props: { text: string; row: HighlightRow | undefined; last: boolean }) {
  return (
    <>
      {renderPieces(highlightPieces(props.text, props.row))}
      {props.last ? null : "\n"}
    </>
  );
});

export const SquiggleLine = memo(function SquiggleLine(props: { text: string; ranges: ColRange[] | undefined; last: boolean }) {
  return (
    <>
      {props.ranges ? renderPieces(squigglePieces(props.text, props.ranges)) : props.text}
      {props.last ? null : "\n"}
    </>
  );
});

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
