import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { warmUpTsService } from "./tools/ts/warm-up";

import "./workbench/frame.css";
import { App } from "./workbench/App";
// Imported after the App so that the theme rules come after every other rule.
import "./workbench/themes.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

warmUpTsService();
