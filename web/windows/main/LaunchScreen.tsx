// The layout the update and sign-in screens share: a drag strip, the brand column with both
// logos (the style sheet shows the one of the active theme) and the form column.
import type { ReactNode } from "react";

export function LaunchScreen({ children }: { children: ReactNode }) {
  return (
    <div className="launch">
      <div className="drag" />
      <div className="brand">
        <div className="logos">
          <img
            className="wm-light"
            src="/brand/brivel-ozt-logo.svg"
            alt="Brivel OZT"
            height={46}
            draggable={false}
          />
          <img
            className="wm-dark"
            src="/brand/brivel-ozt-logo-dark.svg"
            alt=""
            height={46}
            draggable={false}
          />
        </div>
        <p className="caption">
          © Brivel OZT. For the authorised staff of your firm.
        </p>
      </div>
      <main className="form">{children}</main>
    </div>
  );
}
