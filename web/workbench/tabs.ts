/** The fields of an open document that identify it to the backend and to the undo history. */
export interface TabIdentity {
  id: number;
  path?: string;
  name: string;
}

/** A saved tab is known by its path; an unsaved one by its name. */
export function tabKey(tab: TabIdentity): string {
  return tab.path ?? tab.name;
}
