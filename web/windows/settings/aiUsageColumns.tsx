// The columns of the firm's AI use by person: name, seat, tokens and their share of the firm's.
import type { AiUsage } from "../../shared/contract/records";
import { formatCount } from "../../shared/frame/format";
import type { Column } from "../../shared/kit/DataTable";
import { personShare } from "./aiUsage";

type PersonUse = AiUsage["byPerson"][number];

const seatName = (seat: string | null | undefined) =>
  seat === "ATTORNEY" ? "Attorney" : seat === "PARALEGAL" ? "Paralegal" : "—";

/** The columns, each person's share taken of the firm's total tokens. */
export function usageColumns(total: number): Column<PersonUse>[] {
  return [
    {
      key: "person",
      label: "Person",
      width: "minmax(140px,1fr)",
      sort: (p) => p.name,
      render: (p) => p.name,
    },
    {
      key: "seat",
      label: "Seat",
      width: "100px",
      sort: (p) => seatName(p.seat),
      render: (p) => seatName(p.seat),
    },
    {
      key: "tokens",
      label: "Tokens",
      width: "100px",
      align: "right",
      sort: (p) => p.tokens,
      render: (p) => formatCount(p.tokens),
    },
    {
      key: "share",
      label: "Share",
      width: "140px",
      sort: (p) => p.tokens,
      render: (p) => {
        const part = personShare(p.tokens, total);
        return (
          <span className="inline">
            <span className="share-bar">
              <span style={{ width: `${part * 100}%` }} />
            </span>
            {Math.round(part * 100)}%
          </span>
        );
      },
    },
  ];
}
