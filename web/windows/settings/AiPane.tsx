// AI: the firm's use of AI in the current period, by person, and whether AI reads firm-drive files.
import { useQuery } from "@tanstack/react-query";
import { filesSettingsQuery } from "../../shared/contract/filesSettings";
import { firmAiUsageQuery } from "../../shared/contract/firmRequests";
import { formatCount, formatDate } from "../../shared/frame/format";
import { DataTable } from "../../shared/kit/DataTable";
import { showWebPage } from "../../shared/frame/services";
import { barTone, lastDayOf, usageShare } from "./aiUsage";
import { usageColumns } from "./aiUsageColumns";
import { ATTORNEY_AI_TOKENS, PARALEGAL_AI_TOKENS } from "./firmRules";
import { useFirmContext } from "./useFirmContext";
import { PaneNote, PrefsRow, PrefsSection, ToggleSwitch } from "./widgets";

const ALLOWANCE_HINT =
  `Counted in model tokens across every model Brivel OZT uses, on Brivel OZT’s own accounts. ${formatCount(ATTORNEY_AI_TOKENS)} a month for each attorney seat and ` +
  `${formatCount(PARALEGAL_AI_TOKENS)} for each paralegal seat. Resets on the first of the month. When it and any purchased tokens are used up, AI analysis pauses; nothing else is affected.`;

export function AiPane({ focusMatter }: { focusMatter: string | null }) {
  const firm = useFirmContext(focusMatter);
  if (firm.id === null)
    return <PaneNote>{firm.loading ? "Loading…" : "No open cases"}</PaneNote>;
  return <AiUsageView matterId={firm.id} />;
}

function AiUsageView({ matterId }: { matterId: string }) {
  const usage = useQuery(firmAiUsageQuery(matterId));
  const files = useQuery(filesSettingsQuery(matterId));
  const share = usageShare(usage.data);
  const people = usage.data?.byPerson ?? [];
  const total = people.reduce((sum, p) => sum + p.tokens, 0);

  const columns = usageColumns(total);

  return (
    <div className="prefs-form">
      <PrefsSection
        title="Usage this period"
        extra={
          <button
            type="button"
            className="btn secondary"
            onClick={() => showWebPage("/usage")}
          >
            Usage on the web…
          </button>
        }
      >
        {usage.data && (
          <>
            <PrefsRow label="Period">
              {formatDate(usage.data.periodStart)} –{" "}
              {formatDate(lastDayOf(usage.data.periodEnd))}
            </PrefsRow>
            <PrefsRow
              label={
                usage.data.firstMonth
                  ? "First-month allowance"
                  : "Allowance used"
              }
              hint={ALLOWANCE_HINT}
            >
              <div className="usage">
                <span className="inline">
                  <span className="mono">
                    {formatCount(usage.data.usedFromAllowance)} of{" "}
                    {formatCount(usage.data.allowance)} ·{" "}
                    {Math.round(share * 100)}%
                  </span>
                  {usage.data.unlimited && (
                    <span className="pill green">Unlimited</span>
                  )}
                </span>
                <div
                  className={`meter ${barTone(share)}`}
                  role="meter"
                  aria-label="Allowance used"
                  aria-valuemin={0}
                  aria-valuemax={usage.data.allowance}
                  aria-valuenow={Math.min(
                    usage.data.usedFromAllowance,
                    usage.data.allowance,
                  )}
                >
                  <span style={{ width: `${share * 100}%` }} />
                </div>
              </div>
            </PrefsRow>
            <PrefsRow
              label="Purchased tokens"
              hint="Bought on top of the allowance. They do not reset."
            >
              {formatCount(usage.data.topUpTokens)}
            </PrefsRow>
          </>
        )}
      </PrefsSection>
      <PrefsSection title="By person">
        <div className="prefs-list" style={{ maxHeight: 220 }}>
          <DataTable
            columns={columns}
            rows={people}
            getId={(p) => p.userId ?? p.name}
            selection={[]}
            onSelection={() => {}}
            defaultSort={{ key: "tokens", dir: -1 }}
            label="AI use by person"
            loading={usage.isLoading}
            empty={<div className="nothing short">No AI use this period</div>}
          />
        </div>
      </PrefsSection>
      {files.data && (
        <PrefsSection title="Firm drive">
          <PrefsRow
            label="AI can read firm-drive files"
            hint="Set by an administrator in Settings › Files."
          >
            <span className="inline">
              <ToggleSwitch
                label="AI can read firm-drive files"
                on={files.data.aiOnLocalFiles}
                onChange={() => {}}
                disabled
              />
              <span className="muted">
                {files.data.aiOnLocalFiles ? "On" : "Off"} · Files
              </span>
            </span>
          </PrefsRow>
        </PrefsSection>
      )}
    </div>
  );
}
