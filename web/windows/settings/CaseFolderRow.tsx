// One open case's folder on this computer: where it is, whether the drive answers, and the choice.
import { useQuery } from "@tanstack/react-query";
import { driveStatusQuery } from "../../shared/contract/driveStatus";
import type { Matter } from "../../shared/contract/records";
import { formatBytes } from "../../shared/frame/format";
import { useStore } from "../../shared/frame/store";
import { errorText, showToast } from "../../shared/frame/toasts";
import {
  caseFolderSupported,
  caseFolderVersion,
  chooseCaseFolder,
  getCaseFolder,
  setCaseFolder,
} from "../../features/intake/caseFolder";

const STATUS_EVERY_MS = 30_000;

export function CaseFolderRow({
  matter,
  focused,
}: {
  matter: Matter;
  focused: boolean;
}) {
  useStore(caseFolderVersion); // a folder set anywhere shows here at once
  const root = getCaseFolder(matter.id);
  const status = useQuery({
    ...driveStatusQuery(root ?? ""),
    enabled: root !== null,
    refetchInterval: STATUS_EVERY_MS,
  });
  const choose = async () => {
    try {
      const picked = await chooseCaseFolder();
      if (picked !== null) setCaseFolder(matter.id, picked);
    } catch (failure) {
      showToast(errorText(failure, "The folder couldn’t be used."), {
        tone: "error",
      });
    }
  };
  return (
    <div className={focused ? "prefs-case hl" : "prefs-case"}>
      <div className="grow">
        <div className="name">{matter.name}</div>
        {root === null ? (
          <div className="sub muted">Not set on this computer</div>
        ) : (
          <div className="sub mono path" title={root}>
            {root}
          </div>
        )}
      </div>
      {root !== null &&
        status.data &&
        (status.data.online ? (
          <span className="pill green">
            Online · {formatBytes(status.data.bytes)}
          </span>
        ) : (
          <span className="pill red">Offline</span>
        ))}
      <button
        type="button"
        className="btn secondary"
        disabled={!caseFolderSupported()}
        onClick={() => void choose()}
      >
        Choose…
      </button>
      {root !== null && (
        <button
          type="button"
          className="btn secondary"
          onClick={() => setCaseFolder(matter.id, null)}
        >
          Clear
        </button>
      )}
    </div>
  );
}
