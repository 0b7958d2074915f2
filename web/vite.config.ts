/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  // The window's engine: Qt WebEngine 6.4 is Chromium 102.
  // The one script carries the TypeScript compiler and its library declarations (about 7 MB).
  build: { outDir: "dist", emptyOutDir: true, target: "chrome102", chunkSizeWarningLimit: 8000 },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**", "test/browser/**"],
  },
});
