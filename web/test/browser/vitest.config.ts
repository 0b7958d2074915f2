// Real-browser tests of the editor: the host page is built and served on 127.0.0.1 and driven
// through playwright-core in the system's chromium.
import { defineConfig } from "vitest/config";

const timeScale = Math.max(1, Number(process.env.ZEL_TIME_SCALE) || 1);

export default defineConfig({
  root: import.meta.dirname + "/../..",
  test: {
    include: [process.env.ZEL_BROWSER_INCLUDE ?? "test/browser/**/*.test.ts"],
    environment: "node",
    globalSetup: ["test/browser/global-setup.ts"],
    fileParallelism: false,
    // A hang's limits grow on a slow or busy machine (scripts/test.sh sets the factor).
    testTimeout: 30_000 * timeScale,
    hookTimeout: 60_000 * timeScale,
  },
});
