/**
 * The panels that open over the editor, registered in one list: the list says which are open (the
 * editor hides its selection bubble while any is) and mounts the open ones in their place.
 */
import { Fragment } from "react";
import type { PanelEntry } from "../tools/panel";

export type { PanelEntry };

export const anyPanelOpen = (panels: readonly PanelEntry[]) => panels.some((p) => p.open);

/** The open panels of one place, in the list's order. */
export function Panels({ panels, place }: { panels: readonly PanelEntry[]; place: PanelEntry["place"] }) {
  return (
    <>
      {panels.map((p) => p.open && p.place === place && <Fragment key={p.id}>{p.render()}</Fragment>)}
    </>
  );
}
