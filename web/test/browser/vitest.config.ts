// Real-browser tests of the editor: the host page is built and served on 127.0.0.1 and driven
// through playwright-core in the system's chromium.
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: import.meta.dirname + "/../..",
  test: {
    include: [process.env.ZEL_BROWSER_INCLUDE ?? "test/browser/**/*.test.ts"],
    environment: "node",
    globalSetup: ["test/browser/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});
