// Exposes the page's TypeScript diagnostics to the benchmark; never part of the product's assets.
import { tsDiagnostics } from "../../../tools/ts/diagnostics";

(window as unknown as { tsDiagnostics: typeof tsDiagnostics }).tsDiagnostics = tsDiagnostics;
