/**
 * A row of the workbench's command table as the hook that owns its action gives it; here, below every
 * hook that gives rows, the editor's own among them.
 */

/** A command's action; its result (a promise for the asynchronous ones) is let go. */
export type CommandRun = () => unknown;

/** One row of the workbench's command table, given by the hook that owns its action. */
export interface CommandEntry {
  /** Shown in the menus and the palette; the only text the palette's filter matches. */
  title: string;
  /** Greyed out when false; enabled when left out. */
  enabled?: boolean;
  run: CommandRun;
}

/** A hook's rows of the command table, keyed by command id; checked as rows where they are written. */
export const commandEntries = <K extends string>(entries: Record<K, CommandEntry>) => entries;
