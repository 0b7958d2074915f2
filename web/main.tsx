import { createRoot } from "react-dom/client";

function Placeholder() {
  return <div className="app">Zelvora</div>;
}

createRoot(document.getElementById("root")!).render(<Placeholder />);
