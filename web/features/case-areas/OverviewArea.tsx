import { useQuery } from "@tanstack/react-query";
import { Gavel } from "lucide-react";
import { matterQuery } from "../../shared/contract/matter";
import { matterRoleLabels } from "../../shared/contract/records";
import {
  areaVisible,
  findNavArea,
  readInAvailable,
  requestReadInChoice,
  standingBanner,
  type AreaPageProps,
} from "../../shared/frame/areas";
import {
  InspectorSection,
  KeyValueList,
  LinkRow,
} from "../../shared/kit/Inspector";
import { useStore } from "../../shared/frame/store";
import { ItemState } from "../../shared/kit/ItemView";
import { useCounts } from "../../shared/contract/counts";
import { countItemId, countTitle } from "../../shared/frame/countItems";
import "../../shared/kit/areaPages.css";

/** "COMMERCIAL_CONTRACTS" → "Commercial contracts". */
export const practiceLabel = (code: string) => {
  const words = code.replace(/_/g, " ").toLowerCase().trim();
  return words.charAt(0).toUpperCase() + words.slice(1);
};

const badgeAreas = [
  "evidence",
  "people",
  "affidavits",
  "gaps",
  "review",
] as const;

/** The case at a glance: its details, standing, badge counts and counts. */
export function OverviewArea({ ctx }: AreaPageProps) {
  const matter = useQuery(matterQuery(ctx.matterId));
  const counts = useCounts(ctx.matterId);
  const canReadIn = useStore(readInAvailable);
  if (!matter.data)
    return (
      <ItemState
        loading={matter.isPending}
        error={matter.error}
        missing="Couldn’t load the case."
      />
    );
  const m = matter.data;
  const outside = m.practice?.outside ?? [];
  const banner = standingBanner(m.standing);
  return (
    <div className="ov-page selectable">
      <div className="caption">{m.caption}</div>
      <section>
        <InspectorSection title="Case">
          <KeyValueList
            rows={[
              ["Name", m.name],
              ["Court", m.court],
              ["Case no.", m.caseNumber],
              ["Practice", practiceLabel(m.practiceArea)],
              ["Firm", m.firm.name],
              ["Your role", matterRoleLabels[m.role] ?? m.role],
              ["Standing", banner],
            ]}
          />
        </InspectorSection>
        {canReadIn && (
          <button
            type="button"
            className="btn secondary"
            onClick={requestReadInChoice}
          >
            Read In a Pleading…
          </button>
        )}
      </section>
      <section>
        <InspectorSection title="At a glance">
          {badgeAreas
            .map((id) => findNavArea(id)!)
            .filter((row) => areaVisible(row, ctx.can, outside))
            .map((row) => {
              const Icon = row.icon;
              return (
                <LinkRow
                  key={row.id}
                  icon={<Icon aria-hidden="true" />}
                  label={row.label}
                  detail={Number(m.badges[row.count!] ?? 0).toLocaleString()}
                  onClick={() => ctx.openArea(row.id)}
                />
              );
            })}
        </InspectorSection>
      </section>
      <section>
        <InspectorSection
          title="Counts"
          {...(counts.data ? { count: counts.data.items.length } : {})}
        >
          {counts.data ? (
            counts.data.items.length === 0 ? (
              <p className="muted">This case has no counts yet.</p>
            ) : (
              counts.data.items.map((c) => (
                <LinkRow
                  key={c.id}
                  icon={<Gavel aria-hidden="true" />}
                  label={c.title}
                  detail={`Count ${c.number}`}
                  onClick={() =>
                    ctx.openItem(
                      "count",
                      countItemId(c.number),
                      countTitle(c.number, c.title),
                    )
                  }
                />
              ))
            )
          ) : (
            <ItemState
              loading={counts.isPending}
              error={counts.error}
              missing="Couldn’t load the counts."
            />
          )}
        </InspectorSection>
      </section>
    </div>
  );
}
