/**
 * The folder tree as one flat list of rows, so that only the rows in view are drawn however many a
 * folder holds. Each folder row keeps its expanded flag and its children, listed at its first
 * expansion only.
 */
import { useEffect, useMemo, useRef, useState } from "react";
import { apiListDir } from "../../platform/api";
import { Icon } from "../frame/Icon";
import type { DirEntry } from "../../platform/replies";

/** A folder row's own state: absent until its first click. */
export interface FolderState {
  expanded: boolean;
  /** Null until its listing arrives. */
  children: DirEntry[] | null;
}

export type FolderStates = ReadonlyMap<string, FolderState>;

export interface TreeRow {
  entry: DirEntry;
  depth: number;
}

/** The rows shown, in order: each expanded and listed folder followed by its own rows. */
export function treeRows(root: readonly DirEntry[], folders: FolderStates): TreeRow[] {
  const out: TreeRow[] = [];
  const walk = (list: readonly DirEntry[], depth: number) => {
    for (const entry of list) {
      out.push({ entry, depth });
      const f = entry.is_dir ? folders.get(entry.path) : undefined;
      if (f?.expanded && f.children) walk(f.children, depth + 1);
    }
  };
  walk(root, 0);
  return out;
}

/**
 * The tree over `root`: its rows and the click on one. The folders' states belong to one root list;
 * a new list starts with every folder collapsed, and a listing that arrives for an older list, or
 * after the tree is gone, is dropped.
 */
/**
 * Why an entry whose name is not UTF-8 is not opened: its path holds U+FFFD in place of the name's
 * bytes, so it names no file, or another one.
 */
export const undecodableName = (entry: DirEntry) =>
  entry.is_dir
    ? `${entry.path}: the folder's name is not valid UTF-8 (shown with \uFFFD), so it cannot be listed here; rename it to list it`
    : `${entry.path}: the file's name is not valid UTF-8 (shown with \uFFFD), so it cannot be opened here; rename it to open it`;

/** A row's key: its path, unless its name is not UTF-8 and the path may stand for other entries too. */
export const rowKey = (entry: DirEntry, index: number) => (entry.invalid_utf8 ? `${entry.path}\u0000${index}` : entry.path);

export function useFileTree(root: readonly DirEntry[], onOpen: (path: string) => void, onRefused: (why: string) => void) {
  const [state, setState] = useState<{ root: readonly DirEntry[]; folders: FolderStates }>(() => ({ root, folders: new Map() }));
  const folders = state.root === root ? state.folders : EMPTY;
  const latestRoot = useRef(root);
  latestRoot.current = root;
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const change = (forRoot: readonly DirEntry[], path: string, f: (old: FolderState | undefined) => FolderState) =>
    setState((s) => {
      if (forRoot !== latestRoot.current) return s;
      const next = new Map(s.root === forRoot ? s.folders : EMPTY);
      next.set(path, f(next.get(path)));
      return { root: forRoot, folders: next };
    });

  const click = (entry: DirEntry) => {
    if (entry.invalid_utf8) return onRefused(undecodableName(entry));
    if (!entry.is_dir) return onOpen(entry.path);
    const listed = folders.has(entry.path);
    change(root, entry.path, (old) => ({ expanded: !old?.expanded, children: old?.children ?? null }));
    if (listed) return;
    const forRoot = root;
    const put = (children: DirEntry[]) =>
      live.current && change(forRoot, entry.path, (old) => ({ expanded: old?.expanded ?? true, children }));
    apiListDir(entry.path).then(put, () => put([]));
  };

  const rows = useMemo(() => treeRows(root, folders), [root, folders]);
  return { rows, click };
}

const EMPTY: FolderStates = new Map();

export interface FileTreeRowProps {
  row: TreeRow;
  onClick(entry: DirEntry): void;
}

export function FileTreeRow({ row: { entry, depth }, onClick }: FileTreeRowProps) {
  return (
    <div className="trow" style={{ paddingLeft: 8 + 12 * depth }} onClick={() => onClick(entry)}>
      <span className="tw">{entry.is_dir && <Icon name="chevron" size={11} />}</span>
      <span className="dot" style={{ background: entry.is_dir ? "var(--dim)" : "var(--accent)" }} />
      <span className="trow-name">{entry.name}</span>
    </div>
  );
}
