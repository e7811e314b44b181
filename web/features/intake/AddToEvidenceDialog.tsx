import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { filesSettingsQuery } from "../../shared/contract/filesSettings";
import type { FilesSettings } from "../../shared/contract/records";
import { Modal } from "../../shared/kit/Modal";
import { Field, FormGrid, Hint, TextInput } from "../../shared/kit/fields";
import { inShell } from "../../shared/frame/platform";
import { useStore } from "../../shared/frame/store";
import { errorText, showToast } from "../../shared/frame/toasts";
import {
  caseFolderVersion,
  chooseCaseFolder,
  getCaseFolder,
  setCaseFolder,
} from "./caseFolder";
import "./intake.css";
import { enqueueUploads, fileNameOf } from "./uploadQueue";

export type Destination = "FIRM_DRIVE" | "ZARDEN";

/**
 * The shown destination: the user's choice once made, else what the case's settings say. Inside
 * the shell nothing is chosen while the settings are on their way (`undefined`): a case that
 * keeps its files on the firm drive must not send them to the service on a quick "Add". Settings
 * that could not be read (`"unread"`) leave the service, the default, offered.
 */
export function pickDestination(
  chosen: Destination | null,
  settings: FilesSettings | "unread" | undefined,
): Destination | null {
  if (inShell && settings === undefined) return null;
  const offered =
    inShell && settings !== "unread" && settings?.allowFirmDrive === true;
  if (!offered) return "ZARDEN";
  if (chosen) return chosen;
  if (settings.defaultFileLocation === "FIRM_DRIVE") return "FIRM_DRIVE";
  return settings.defaultFileLocation === "ASK" ? null : "ZARDEN";
}

/** Why the dialog cannot be submitted with this destination; null when it can. */
export function whyNotAdd(
  destination: Destination | null,
  settingsPending: boolean,
  folder: string | null,
): string | null {
  if (destination === null)
    return settingsPending
      ? "Checking where this case keeps its files…"
      : "Choose where to keep these files.";
  if (destination === "FIRM_DRIVE" && folder === null)
    return "Choose this case’s folder first.";
  return null;
}

const SHOWN_NAMES = 8;
const KEEP_ON_HINT =
  "Firm drive: the files stay on the firm's own drive and only their record goes to Brivel OZT. They can be uploaded later.";

/** Asks custodian, source and where the files go, then queues them. */
export function AddToEvidenceDialog({
  matterId,
  files,
  onClose,
}: {
  matterId: string;
  files: readonly string[];
  onClose: () => void;
}) {
  const settings = useQuery(filesSettingsQuery(matterId));
  useStore(caseFolderVersion); // the folder below is read again whenever any folder changes
  const folder = getCaseFolder(matterId);
  const [custodian, setCustodian] = useState("");
  const [source, setSource] = useState("");
  const [chosen, setChosen] = useState<Destination | null>(null);
  const unread = inShell && settings.isError;
  const offered = inShell && settings.data?.allowFirmDrive === true && !unread;
  const destination = pickDestination(
    chosen,
    unread ? "unread" : settings.data,
  );
  const whyNot = whyNotAdd(destination, settings.isPending, folder);
  const n = files.length;

  const choose = async () => {
    try {
      const root = await chooseCaseFolder();
      if (root !== null) setCaseFolder(matterId, root);
    } catch (failure) {
      showToast(errorText(failure, "The folder couldn’t be used."), {
        tone: "error",
      });
    }
  };

  return (
    <Modal
      title={n === 1 ? "Add 1 file to evidence" : `Add ${n} files to evidence`}
      submitLabel="Add"
      canSubmit={whyNot === null}
      {...(whyNot ? { whyNot } : {})}
      onCancel={onClose}
      onSubmit={() => {
        enqueueUploads(
          matterId,
          files,
          { custodian, source },
          destination === "FIRM_DRIVE" ? "drive" : "upload",
        );
        onClose();
      }}
    >
      <ul className="intake-files">
        {files.slice(0, SHOWN_NAMES).map((path, i) => (
          <li key={`${i}:${path}`}>{fileNameOf(path)}</li>
        ))}
        {n > SHOWN_NAMES && (
          <li className="more">and {n - SHOWN_NAMES} more</li>
        )}
      </ul>
      {inShell && settings.isPending && (
        <p className="intake-settings muted">
          Checking where this case keeps its files…
        </p>
      )}
      {unread && (
        <div className="intake-settings failed" role="alert">
          <span>
            {errorText(
              settings.error,
              "Where this case keeps its files couldn’t be read.",
            )}{" "}
            They can still be uploaded to Brivel OZT.
          </span>
          <button
            type="button"
            className="btn secondary"
            onClick={() => void settings.refetch()}
          >
            Try Again
          </button>
        </div>
      )}
      <FormGrid>
        <Field label="Custodian" hint="Whose files these were when collected.">
          <TextInput value={custodian} onChange={setCustodian} />
        </Field>
        <Field
          label="Source"
          hint="Where they came from: a production, a client's laptop, an email account."
        >
          <TextInput value={source} onChange={setSource} />
        </Field>
        {offered && (
          // Not a <label>: a label holding two radios would hand its clicks to the first.
          <div
            className="form-field wide"
            role="radiogroup"
            aria-label="Keep on"
          >
            <span className="label">
              Keep on
              <Hint text={KEEP_ON_HINT} />
            </span>
            <div className="radio-row">
              <label>
                <input
                  type="radio"
                  name="keep-on"
                  checked={destination === "FIRM_DRIVE"}
                  onChange={() => setChosen("FIRM_DRIVE")}
                />
                Firm drive
              </label>
              <label>
                <input
                  type="radio"
                  name="keep-on"
                  checked={destination === "ZARDEN"}
                  onChange={() => setChosen("ZARDEN")}
                />
                Upload to Brivel OZT
              </label>
            </div>
          </div>
        )}
        {offered && destination === "FIRM_DRIVE" && folder === null && (
          <div className="form-field wide">
            <span className="label">Case folder</span>
            <div className="folder-row">
              Not set on this computer
              <button
                type="button"
                className="btn secondary"
                onClick={() => void choose()}
              >
                Choose…
              </button>
            </div>
          </div>
        )}
      </FormGrid>
    </Modal>
  );
}
