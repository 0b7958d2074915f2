// The installed language packages as App state; every change is stored at once.
import { useLatestState } from "../editor/latest";
import { loadInstalledPacks, storeInstalledPacks, type InstalledPacks } from "./packs";

export function usePacks() {
  const [installedPacks, set, latestInstalledPacks] = useLatestState<InstalledPacks>(() => loadInstalledPacks());
  const setInstalledPacks = (list: InstalledPacks) => {
    storeInstalledPacks(list);
    set(list);
  };
  return { installedPacks, latestInstalledPacks, setInstalledPacks };
}
