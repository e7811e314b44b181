import { useEffect, useState } from "react";

// The launch may wait on the server for a while (it gives up after two minutes): past a moment,
// the empty window says what it is doing.
export function CheckingScreen() {
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setSlow(true), 1_000);
    return () => clearTimeout(timer);
  }, []);
  return (
    <div className="checking">
      <div className="drag" />
      {slow && <p className="muted">Connecting to your firm’s server…</p>}
    </div>
  );
}
