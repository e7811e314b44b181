// Screening a person from one document or a confidentiality level.
import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { backend } from "../../shared/contract/backend";
import {
  addScreen,
  firmPeople,
  liftScreen,
  type NewWall,
} from "../../shared/contract/firmRequests";
import { Field, FormGrid, Select, TextArea } from "../../shared/kit/fields";
import { Modal } from "../../shared/kit/Modal";
import { runUndoable } from "../../shared/frame/undo";
import { confidentialityOptions, firmRoleLabel } from "./firmRules";
import { settingsKeys } from "./keys";

type ScreenFrom = "document" | "level";

/** The wall the dialog's choices describe, or null while something is missing. */
export function wallOf(choice: {
  userId: string;
  from: ScreenFrom;
  evidenceId: string;
  level: string;
  reason: string;
}): NewWall | null {
  if (choice.userId === "" || choice.reason.trim() === "") return null;
  if (choice.from === "document")
    return choice.evidenceId === ""
      ? null
      : {
          userId: choice.userId,
          evidenceId: choice.evidenceId,
          reason: choice.reason,
        };
  return choice.level === ""
    ? null
    : {
        userId: choice.userId,
        confidentiality: choice.level,
        reason: choice.reason,
      };
}

export function ScreenDialog({
  matterId,
  onDone,
  onClose,
}: {
  matterId: string;
  onDone: () => unknown;
  onClose: () => void;
}) {
  const people = useQuery({
    queryKey: settingsKeys.firmPeople(matterId),
    queryFn: () => firmPeople(matterId),
  });
  const docs = useQuery({
    queryKey: settingsKeys.firmScreenDocs(matterId),
    queryFn: () => backend().evidence(matterId),
  });
  const [choice, setChoice] = useState({
    userId: "",
    from: "document" as ScreenFrom,
    evidenceId: "",
    level: "",
    reason: "",
  });
  const [busy, setBusy] = useState(false);
  const set = (patch: Partial<typeof choice>) =>
    setChoice((c) => ({ ...c, ...patch }));
  const wanted = wallOf(choice);

  const submit = async () => {
    if (!wanted) return;
    setBusy(true);
    // Redo sets the wall again, under a new id: undo always lifts the latest one.
    let wallId = "";
    const done = await runUndoable({
      label: "Set an ethical wall",
      run: async () => {
        wallId = (await addScreen(matterId, wanted)).id;
      },
      undo: () => liftScreen(matterId, wallId),
      refresh: onDone,
    });
    setBusy(false);
    if (done) onClose();
  };

  return (
    <Modal
      title="Screen someone"
      submitLabel="Set the screen"
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={busy}
      canSubmit={wanted !== null}
    >
      <FormGrid>
        <Field label="Who is screened" wide>
          <Select
            value={choice.userId}
            onChange={(userId) => set({ userId })}
            options={[
              { value: "", label: "Choose a person…" },
              ...(people.data ?? []).map((p) => ({
                value: p.id,
                label: `${p.name} · ${firmRoleLabel(p.role)}`,
              })),
            ]}
          />
        </Field>
        <Field
          label="Screen from"
          hint="A screened document is left out of the vault, search, reports, exports and AI for that person."
          wide
        >
          <Select
            value={choice.from}
            onChange={(from) =>
              set({ from: from === "level" ? "level" : "document" })
            }
            options={[
              { value: "document", label: "One document" },
              { value: "level", label: "A confidentiality level" },
            ]}
          />
        </Field>
        {choice.from === "document" ? (
          <Field label="Document" wide>
            <Select
              value={choice.evidenceId}
              onChange={(evidenceId) => set({ evidenceId })}
              options={[
                { value: "", label: "Choose a document…" },
                ...(docs.data?.items ?? []).map((r) => ({
                  value: r.id,
                  label: `${r.code} · ${r.title}`,
                })),
              ]}
            />
          </Field>
        ) : (
          <Field label="Level" wide>
            <Select
              value={choice.level}
              onChange={(level) => set({ level })}
              options={[
                { value: "", label: "Choose a level…" },
                ...confidentialityOptions,
              ]}
            />
          </Field>
        )}
        <Field label="Reason" hint="Hidden from the screened person." wide>
          <TextArea
            rows={2}
            value={choice.reason}
            onChange={(reason) => set({ reason })}
          />
        </Field>
      </FormGrid>
    </Modal>
  );
}
