import { Lock } from "lucide-react";
import { isAppError } from "../../shared/contract/errors";
import { showCasesWindow } from "../../shared/frame/windows";
import { TitleBar } from "./TitleBar";
import { closeThisWindow } from "../../shared/frame/windowSelf";

/** The words for a case that failed to load. */
export function caseErrorText(error: unknown): {
  title: string;
  detail: string | null;
} {
  const status = isAppError(error) ? error.status : undefined;
  if (status === 401) return { title: "Signed out", detail: null };
  if (status === 404) return { title: "You’re not on this case", detail: null };
  return {
    title: "Can’t open this case",
    detail: isAppError(error) ? String(error.message) : null,
  };
}

/** Whether a failure ends the window even after the case has loaded: signed out or off the case. */
export function isFinalCaseError(error: unknown): boolean {
  const status = isAppError(error) ? error.status : undefined;
  return status === 401 || status === 404;
}

export function CaseErrorScreen({ error }: { error: unknown }) {
  const { title, detail } = caseErrorText(error);
  return (
    <div className="window case-window">
      <TitleBar caseName="Brivel OZT" />
      <main className="empty case-error">
        <Lock aria-hidden="true" />
        <h1>{title}</h1>
        {detail && <p>{detail}</p>}
        <button
          type="button"
          className="btn"
          onClick={() => {
            void showCasesWindow().then(closeThisWindow, () => {});
          }}
        >
          Cases
        </button>
      </main>
    </div>
  );
}

export function CaseLoadingScreen() {
  return (
    <div className="window case-window">
      <TitleBar caseName="" />
      <main className="empty" aria-busy="true">
        Opening…
      </main>
    </div>
  );
}
