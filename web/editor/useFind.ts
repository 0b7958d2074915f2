/** Find and replace in the active tab's text. */
import { useMemo, useState } from "react";
import { clampActive, findMatches, replaceAllMatches, replacedToast, replaceMatch, type FindOptions } from "./find";
import { useShowToast } from "./toast";
import type { EditCommit } from "./useEditCommit";

export function useFind(text: string, edits: EditCommit) {
  const showToast = useShowToast();
  const [shown, setShown] = useState(false);
  const [showReplace, setShowReplace] = useState(false);
  const [query, setQuery] = useState("");
  const [replace, setReplace] = useState("");
  const [opts, setOpts] = useState<FindOptions>({ regex: false, caseSensitive: false, wholeWord: false });
  const [activeRaw, setActive] = useState(0);

  const q = shown ? query : "";
  const result = useMemo(() => findMatches(text, q, opts), [text, q, opts]);
  const count = result.matches.length;
  // The active index is bounded whenever the number of matches changes.
  const [seenCount, setSeenCount] = useState(count);
  let active = activeRaw;
  if (seenCount !== count) {
    setSeenCount(count);
    active = clampActive(activeRaw, count);
    setActive(active);
  }

  const open = (withReplace: boolean) => {
    setShown(true);
    if (withReplace) setShowReplace(true);
  };
  const close = () => setShown(false);
  const toggleReplace = () => setShowReplace(!showReplace);
  const next = () => {
    if (count > 0) setActive((active + 1) % count);
  };
  const prev = () => {
    if (count > 0) setActive((active - 1 + count) % count);
  };
  const replaceOne = () => {
    const m = result.matches[active];
    if (m) edits.commitEdit(replaceMatch(text, m, replace), true);
  };
  const replaceAll = () => {
    const r = replaceAllMatches(text, query, replace, opts);
    if (r.count === 0) return;
    edits.commitEdit(r.text, true);
    showToast(replacedToast(r.count));
  };

  return {
    shown,
    showReplace,
    toggleReplace,
    query,
    setQuery,
    replace,
    setReplace,
    opts,
    setOpts,
    result,
    active,
    open,
    close,
    next,
    prev,
    replaceOne,
    replaceAll,
  };
}

export type FindState = ReturnType<typeof useFind>;
