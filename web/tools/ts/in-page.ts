// The service on the page's own thread, for where no worker can run it.
export { tsDiagnostics, tsDiagnosticsYielding } from "./diagnostics";
export { tsOrganizeImports } from "./organize-imports";
export { warmUpTsService } from "./warm-up";
