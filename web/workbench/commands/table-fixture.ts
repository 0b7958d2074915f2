// For the tests: the whole command table from every hook's own rows, over actions that record
// their name and arguments.
import { editorCommands } from "../../editor/useEditorState";
import { assistSettingsCommands } from "../../tools/assist/useAssistSettings";
import { editSessionCommands } from "../../tools/assist/useEditSession";
import { explainCommands } from "../../tools/assist/useExplain";
import { convertCommands } from "../../tools/convert/useConvert";
import { fixFormatCommands } from "../../tools/fix-format/useFixFormat";
import { lintSettingsCommands } from "../../tools/lint-settings/useLintSettings";
import { langPackCommands } from "../packs-panel/useLangPacksPanel";
import { documentCommands } from "../useDocuments";
import { dockCommands } from "../useDock";
import { saveCommands } from "../useSave";
import { viewCommands } from "../useViewSettings";
import type { CommandEntries } from "./table";

export interface TableFlags {
  canFiles: boolean;
  formatOnSave: boolean;
  fixOnSave: boolean;
  styleLint: boolean;
}

/** Each action, when run, calls `record` with its name and arguments joined by spaces. */
export function recordedEntries(flags: TableFlags, record: (call: string) => void = () => {}): CommandEntries {
  const a = new Proxy(flags, {
    get: (t, key: string) => (key in t ? t[key as keyof TableFlags] : (...args: unknown[]) => record([key, ...args].join(" "))),
  }) as never;
  return {
    ...documentCommands(a),
    ...saveCommands(a),
    ...editorCommands(a),
    ...viewCommands(a),
    ...dockCommands(a),
    ...langPackCommands(a),
    ...fixFormatCommands(a),
    ...lintSettingsCommands(a),
    ...convertCommands(a),
    ...explainCommands(a),
    ...editSessionCommands(a),
    ...assistSettingsCommands(a),
  };
}
