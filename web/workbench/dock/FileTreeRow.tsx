/** One entry of the folder tree; a folder lists its children at its first expansion only. */
import { useEffect, useRef, useState } from "react";
import { apiListDir } from "../../platform/api";
import { Icon } from "../frame/Icon";
import type { DirEntry } from "../../platform/replies";

export interface FileTreeRowProps {
  entry: DirEntry;
  depth: number;
  onOpen(path: string): void;
}

export function FileTreeRow({ entry, depth, onOpen }: FileTreeRowProps) {
  const [expanded, setExpanded] = useState(false);
  const [children, setChildren] = useState<DirEntry[] | null>(null);
  const asked = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const click = () => {
    if (!entry.is_dir) return onOpen(entry.path);
    setExpanded((x) => !x);
    if (asked.current) return;
    asked.current = true;
    // A reply for a row that is gone is dropped.
    apiListDir(entry.path).then(
      (list) => mounted.current && setChildren(list),
      () => mounted.current && setChildren([]),
    );
  };

  return (
    <>
      <div className="trow" style={{ paddingLeft: 8 + 12 * depth }} onClick={click}>
        <span className="tw">{entry.is_dir && <Icon name="chevron" size={11} />}</span>
        <span className="dot" style={{ background: entry.is_dir ? "var(--dim)" : "var(--accent)" }} />
        <span className="trow-name">{entry.name}</span>
      </div>
      {expanded &&
        children?.map((c) => <FileTreeRow key={c.path} entry={c} depth={depth + 1} onOpen={onOpen} />)}
    </>
  );
}
