// The floor under every window's first screen: React 19 loaded and one element rendered.
import { createRoot } from "react-dom/client";

createRoot(document.getElementById("root")!).render(<div>ready</div>);
