/** Builds the editor's host page and the product page once and serves both for every browser test file. */
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { buildAndServe, type Served } from "./serve";

const web = join(import.meta.dirname, "../..");
let served: Served[] = [];

export async function setup(project: TestProject) {
  // The product page exactly as the window program builds it: its own config from its own folder.
  const host = await buildAndServe({ configFile: join(web, "test/host/vite.config.ts") });
  const app = await buildAndServe({ configFile: join(web, "vite.config.ts"), root: web });
  served = [host, app];
  project.provide("hostUrl", host.url);
  project.provide("appUrl", app.url);
}

export async function teardown() {
  await Promise.all(served.map((s) => s.close()));
}

declare module "vitest" {
  export interface ProvidedContext {
    hostUrl: string;
    appUrl: string;
  }
}
