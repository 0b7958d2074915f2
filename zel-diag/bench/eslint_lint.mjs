// Lints one file with eslint's recommended rules inside one process and prints the median
// milliseconds of a lint after a warm-up run: a .ts file with typescript-eslint's parser, a .js
// file with eslint's own (espree).
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

const [thirdParty, file, runsArg] = process.argv.slice(2);
const require = createRequire(join(thirdParty, "package.json"));
const load = async (name) => import(pathToFileURL(require.resolve(name)).href);
const { ESLint } = await load("eslint");
const js = (await load("@eslint/js")).default;

const typed = file.endsWith(".ts");
const files = [typed ? "**/*.ts" : "**/*.js"];
const config = [{ ...js.configs.recommended, files }];
if (typed) config.push({ files, languageOptions: { parser: (await load("typescript-eslint")).default.parser } });
const eslint = new ESLint({ cwd: dirname(file), overrideConfigFile: true, overrideConfig: config });
const text = readFileSync(file, "utf8");
const lint = async () => (await eslint.lintText(text, { filePath: file }))[0];
const first = await lint();
if (first.fatalErrorCount) {
  console.error(first.messages[0].message);
  process.exit(1);
}
const times = [];
for (let i = 0; i < Number(runsArg || 5); i++) {
  const t0 = process.hrtime.bigint();
  await lint();
  times.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(2));
