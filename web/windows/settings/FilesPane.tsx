// Files: each open case's folder on this computer, and the firm's file settings of the focus case.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import {
  filesSettingsQuery,
  saveFilesSettingsMutation,
} from "../../shared/contract/filesSettings";
import type { FilesSettings } from "../../shared/contract/records";
import { Select } from "../../shared/kit/fields";
import { errorText, showToast } from "../../shared/frame/toasts";
import { CaseFolderRow } from "./CaseFolderRow";
import { filesControls } from "./filesRules";
import { useFocusCase } from "./useFirmContext";
import {
  PrefsRow,
  PrefsSection,
  RadioGroup,
  ToggleSwitch,
  type RadioOption,
} from "./widgets";

type Location = FilesSettings["defaultFileLocation"];
const locations: RadioOption<Location>[] = [
  { value: "FIRM_DRIVE", label: "Firm drive" },
  { value: "ZARDEN", label: "Brivel OZT" },
  { value: "ASK", label: "Ask each time" },
];
const fingerprintOptions = [
  { value: "OPEN", label: "Every time a file opens" },
  { value: "DAILY", label: "Once a day" },
];

export function FilesPane({ focusMatter }: { focusMatter: string | null }) {
  const { openCases, id, matter } = useFocusCase(focusMatter);
  return (
    <div className="prefs-form">
      <PrefsSection title="Case folders on this computer">
        {openCases.length === 0 && <div className="muted">No open cases</div>}
        {openCases.map((m) => (
          <CaseFolderRow key={m.id} matter={m} focused={m.id === id} />
        ))}
      </PrefsSection>
      {id !== null && (
        <FirmFileSettings
          matterId={id}
          canManage={matter.data?.capabilities.includes("firm.manage") ?? false}
        />
      )}
    </div>
  );
}

function FirmFileSettings({
  matterId,
  canManage,
}: {
  matterId: string;
  canManage: boolean;
}) {
  const settings = useQuery(filesSettingsQuery(matterId));
  const saving = useMutation(
    saveFilesSettingsMutation(useQueryClient(), matterId),
  );
  if (!settings.data) return null;
  const stored = settings.data;
  const allowed = filesControls(canManage, stored);

  // The controls show only what the service stored, so a refused change snaps back by itself.
  const save = async (changes: Partial<FilesSettings>) => {
    try {
      await saving.mutateAsync(changes);
      showToast("Saved for the firm");
    } catch (failure) {
      showToast(errorText(failure, "That didn’t save."), { tone: "error" });
    }
  };

  return (
    <PrefsSection
      title="For the firm"
      extra={
        !canManage && (
          <span className="pill slate">Set by an administrator</span>
        )
      }
    >
      <PrefsRow
        label="Keep files on the firm drive"
        hint="Off: every file is uploaded to Brivel OZT."
      >
        <ToggleSwitch
          label="Keep files on the firm drive"
          on={stored.allowFirmDrive}
          disabled={!allowed.firmDrive}
          onChange={(allowFirmDrive) => void save({ allowFirmDrive })}
        />
      </PrefsRow>
      <PrefsRow label="New files go to">
        <RadioGroup
          label="New files go to"
          value={stored.defaultFileLocation}
          options={locations}
          disabled={!allowed.dependents}
          onChange={(defaultFileLocation) => void save({ defaultFileLocation })}
        />
      </PrefsRow>
      <PrefsRow label="Composer drafts save to">
        <RadioGroup
          label="Composer drafts save to"
          value={stored.composerDraftLocation}
          options={locations}
          disabled={!allowed.dependents}
          onChange={(composerDraftLocation) =>
            void save({ composerDraftLocation })
          }
        />
      </PrefsRow>
      <PrefsRow
        label="AI can read firm-drive files"
        hint="When someone asks AI about a file on the firm drive, its text goes to Brivel OZT’s servers with that one question and is not stored."
      >
        <ToggleSwitch
          label="AI can read firm-drive files"
          on={stored.aiOnLocalFiles}
          disabled={!allowed.dependents}
          onChange={(aiOnLocalFiles) => void save({ aiOnLocalFiles })}
        />
      </PrefsRow>
      <PrefsRow label="Check fingerprints">
        <span className="w220">
          <Select
            label="Check fingerprints"
            value={stored.fingerprintCheck}
            options={fingerprintOptions}
            onChange={(value) => {
              if (allowed.saveFingerprint)
                void save({
                  fingerprintCheck: value === "DAILY" ? "DAILY" : "OPEN",
                });
            }}
          />
        </span>
      </PrefsRow>
    </PrefsSection>
  );
}
