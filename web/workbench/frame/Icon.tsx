/** The frame's icons: strokes only in a 16 by 16 box, drawn in the current text colour. */
import type { ReactNode } from "react";

// Eight short rays around the gear's hub.
const rays = Array.from({ length: 8 }, (_, i) => {
  const a = (i * Math.PI) / 4;
  const p = (r: number) => `${(8 + r * Math.cos(a)).toFixed(2)} ${(8 + r * Math.sin(a)).toFixed(2)}`;
  return `M${p(4.5)}L${p(6.5)}`;
}).join("");

const ICONS = new Map<string, ReactNode>(Object.entries({
  files: <path d="M1.75 3.25h4.5l1.5 1.75h6.5v7.75H1.75z" />,
  search: (
    <>
      <circle cx="6.75" cy="6.75" r="4.25" />
      <path d="M10 10l4 4" />
    </>
  ),
  outline: <path d="M2.5 4h.01M2.5 8h.01M2.5 12h.01M5.5 4H14M5.5 8H14M5.5 12H14" />,
  convert: <path d="M13.5 5h-11M5 2.5L2.5 5 5 7.5M2.5 11h11M11 8.5l2.5 2.5-2.5 2.5" />,
  history: (
    <>
      <circle cx="8" cy="8" r="6" />
      <path d="M8 4.75V8l2.5 1.5" />
    </>
  ),
  settings: (
    <>
      <circle cx="8" cy="8" r="2.25" />
      <path d={rays} />
    </>
  ),
  chevron: <path d="M6 4l4 4-4 4" />,
}));

export function Icon({ name, size = 14 }: { name: string; size?: number }) {
  return (
    <svg
      className="ic"
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      {ICONS.get(name)}
    </svg>
  );
}
