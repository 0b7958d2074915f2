import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { readLargeRepliesOffThePage } from "./platform/reply-reader";
import { startTsService } from "./tools/ts/client";

import "./workbench/frame.css";
import { App } from "./workbench/App";
import { guardCloseRequests } from "./workbench/useDocuments";
// Imported after the App so that the theme rules come after every other rule.
import "./workbench/themes.css";

readLargeRepliesOffThePage();

// The quit guard is in place before anything is drawn that could be edited.
void guardCloseRequests().then(() =>
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);

startTsService();
