/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

const timeScale = Math.max(1, Number(process.env.ZEL_TIME_SCALE) || 1);

export default defineConfig({
  plugins: [react()],
  // The window's engine: Qt WebEngine 6.4 is Chromium 102, without color-mix, lab or oklab. For that
  // target Lightning CSS writes each mix of literal colours (the theme rules) out as a plain colour;
  // a mix that names a variable cannot be, so its plain equivalent stands beside it in the stylesheet.
  // The TypeScript service's worker, and its stand-in on the page's thread, each carry the compiler
  // and its library declarations (about 7 MB).
  build: { outDir: "dist", emptyOutDir: true, target: "chrome102", cssMinify: "lightningcss", chunkSizeWarningLimit: 8000 },
  // The TypeScript service's worker is a module, as the page's script is.
  worker: { format: "es" },
  test: {
    // A hang's limits grow on a slow or busy machine (scripts/test.sh sets the factor). The factor is
    // read once at the start, while a busy machine can get busier during the run: the limit only
    // catches a hang, so it leaves a CPU-heavy test room to be slow.
    testTimeout: 30_000 * timeScale,
    hookTimeout: 30_000 * timeScale,
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**", "test/browser/**"],
  },
});
