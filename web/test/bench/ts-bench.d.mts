export function tsFixture(lines: number): string;
export function timeTsDiagnostics(
  text: string,
  calls: number,
  hook?: string,
): Promise<{ first: number; median: number; p95: number; findings: number }>;
