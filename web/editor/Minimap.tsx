/** The overview canvas right of the editor; pressing and dragging scrolls the editor. */
import { useEffect, useRef } from "react";
import type React from "react";
import { useLatest } from "./latest";
import {
  drawMinimapBars,
  drawMinimapOverlay,
  minimapRowAt,
  redrawMinimapBars,
  scrubTarget,
  type MinimapColours,
  type Viewport,
} from "./minimap-geometry";
import type { Diagnostic, HighlightResult } from "./types";

export interface MinimapProps {
  plan: HighlightResult;
  viewport?: Viewport;
  diagnostics?: Diagnostic[];
  onScrub?: (line: number) => void;
}

function readColours(): MinimapColours {
  const el = document.querySelector(".app") ?? document.body;
  const cs = getComputedStyle(el);
  const get = (name: string, fallback: string) => cs.getPropertyValue(name).trim() || fallback;
  return { mut: get("--mut", "#8b93a9"), accent: get("--accent", "#4c7dff"), err: get("--err", "#ff5c5c") };
}

export function Minimap({ plan, viewport, diagnostics, onScrub }: MinimapProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  // The bars of a large plan are costly; they are drawn once per plan, size and colour into
  // a second canvas, and a scroll only redraws the band and the marks around them.
  const bars = useRef<{ canvas: HTMLCanvasElement; key: unknown[]; plan: HighlightResult } | null>(null);
  const live = useLatest({ plan, viewport, diagnostics, onScrub });

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const draw = () => {
      const W = canvas.clientWidth || 64;
      const H = canvas.clientHeight || 400;
      if (canvas.width !== W) canvas.width = W;
      if (canvas.height !== H) canvas.height = H;
      const ctx = canvas.getContext("2d");
      if (!ctx) return;
      const cur = live.current;
      const colours = readColours();
      const key = [W, H, colours.mut];
      let layer = bars.current;
      const sameGround = layer && layer.key.every((k, i) => k === key[i]);
      if (!layer || !sameGround || layer.plan !== cur.plan) {
        const off = layer?.canvas ?? document.createElement("canvas");
        const octx = off.getContext("2d");
        if (!octx) return;
        // A plan changed in a few rows redraws their bars only.
        if (!(sameGround && layer && redrawMinimapBars(octx, W, H, cur.plan, layer.plan, colours))) {
          off.width = W;
          off.height = H;
          drawMinimapBars(octx, W, H, cur.plan, colours);
        }
        layer = bars.current = { canvas: off, key, plan: cur.plan };
      }
      const off = layer.canvas;
      drawMinimapOverlay(ctx, W, H, cur.plan, cur.viewport, cur.diagnostics, colours, () => ctx.drawImage(off, 0, 0));
    };
    draw();
    if (typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(draw);
    ro.observe(canvas);
    return () => ro.disconnect();
  }, [plan, viewport?.first, viewport?.visible, diagnostics]);

  const scrubAt = (clientY: number) => {
    const canvas = canvasRef.current;
    const cur = live.current;
    if (!canvas || !cur.onScrub) return;
    const rect = canvas.getBoundingClientRect();
    const rows = Array.isArray(cur.plan?.rows) ? cur.plan.rows.length : 0;
    const row = minimapRowAt(clientY - rect.top, canvas.clientHeight || 400, rows);
    cur.onScrub(scrubTarget(row, cur.viewport && cur.viewport.visible > 0 ? cur.viewport : undefined));
  };

  const onMouseDown = (e: React.MouseEvent) => {
    if (!live.current.onScrub) return;
    e.preventDefault();
    scrubAt(e.clientY);
    const move = (ev: MouseEvent) => scrubAt(ev.clientY);
    const up = () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", up);
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", up);
  };

  return (
    <div className="minimap">
      <canvas ref={canvasRef} onMouseDown={onMouseDown} style={{ cursor: onScrub ? "pointer" : "default" }} />
    </div>
  );
}
