// The bench page: the evidence area over a sample case of 10,000 rows, and the same rows as a
// plain HTML table. Each measurement runs from the action to the first frame painted after it.
import "../../web/styles.css";
import { QueryClientProvider } from "@tanstack/react-query";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { makeQueryClient } from "../../web/shared/contract/queryClient";
import type { EvidenceRow } from "../../web/shared/contract/records";
import { sampleState } from "../../web/shared/sample";
import { fakeSha256, SAMPLE_CASE_ID, type SampleEvidenceRow } from "../../web/shared/sample/case";
import { formatDay } from "../../web/shared/frame/format";
import { compareValues } from "../../web/shared/kit/tableLogic";
import { EvidenceArea } from "../../web/features/proof-areas/EvidenceArea";
import { fileKind, locationLabel } from "../../web/shared/frame/evidenceLabels";
import { evidenceQuery } from "../../web/shared/contract/evidence";

const ROWS = 10_000;
const words = ["invoice", "email", "ledger", "contract", "memo", "photo", "report", "minutes", "notice", "schedule", "claim", "letter", "log", "statement", "receipt"];
const mimes = ["application/pdf", "message/rfc822", "text/csv", "image/jpeg", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"];

function seedRows(): SampleEvidenceRow[] {
  const base = sampleState().case.evidence[0]!;
  return Array.from({ length: ROWS }, (_, i) => {
    const code = `CAL-${String(i + 1).padStart(5, "0")}`;
    const onDrive = i % 3 === 0;
    return {
      ...base,
      id: code.toLowerCase(),
      code,
      title: `${words[(i * 7) % words.length]} ${words[(i * 11) % words.length]} ${(i * 7919) % 9973}`,
      mimeType: mimes[i % mimes.length]!,
      dateCreated: i % 17 === 0 ? null : `20${String(10 + (i % 14)).padStart(2, "0")}-${String(1 + (i % 12)).padStart(2, "0")}-${String(1 + (i % 28)).padStart(2, "0")}`,
      location: onDrive ? "FIRM_DRIVE" : "ZARDEN",
      path: onDrive ? `Evidence/${code}.pdf` : null,
      sha256: fakeSha256(code),
    };
  });
}

const afterPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function timed(action: () => void, done: () => boolean): Promise<number> {
  const start = performance.now();
  action();
  do await afterPaint();
  while (!done());
  return performance.now() - start;
}

const mount = document.getElementById("root")!;
const client = makeQueryClient();
let rows: EvidenceRow[] = [];

const firstCell = () => mount.querySelector("[role=row][data-id] [role=gridcell]:nth-child(2), tbody tr td:nth-child(2)")?.textContent ?? "";

const ctx = {
  matterId: SAMPLE_CASE_ID,
  openArea() {},
  openItem() {},
  openWindow() {},
  quickLook() {},
  inspector: false,
  toggleInspector() {},
  setStatus() {},
  can: () => true,
  readOnly: false,
  askAi() {},
};

function plainTable(): HTMLElement {
  const box = document.createElement("div");
  box.className = "tab-body";
  box.style.height = "100%";
  const table = document.createElement("table");
  const head = table.createTHead().insertRow();
  for (const label of ["Code", "Title", "Kind", "Created", "Kept on"]) {
    const th = document.createElement("th");
    th.textContent = label;
    head.append(th);
  }
  const body = table.createTBody();
  for (const r of rows) {
    const tr = body.insertRow();
    tr.dataset.id = r.id;
    for (const text of [r.code, r.title, fileKind(r.mimeType), formatDay(r.dateCreated), locationLabel(r.location)]) tr.insertCell().textContent = text;
  }
  // the same header click as the list's: sort by title, nulls last, stable
  head.cells[1]!.addEventListener("click", () => {
    const byId = new Map([...body.rows].map((tr) => [tr.dataset.id!, tr]));
    const order = rows.map((r, i) => ({ r, i })).sort((a, b) => compareValues(a.r.title, b.r.title) || a.i - b.i);
    body.append(...order.map(({ r }) => byId.get(r.id)!));
  });
  box.append(table);
  return box;
}

(window as unknown as { __bench: unknown }).__bench = {
  async prepare() {
    sampleState().case.evidence = seedRows();
    const page = await client.fetchQuery(evidenceQuery(SAMPLE_CASE_ID));
    rows = page.items;
    return rows.length;
  },
  async list() {
    const paint = await timed(
      () => {
        const root = createRoot(mount);
        flushSync(() =>
          root.render(
            <QueryClientProvider client={client}>
              <div className="tab-body" style={{ height: "100%" }}>
                <EvidenceArea ctx={ctx} />
              </div>
            </QueryClientProvider>,
          ),
        );
      },
      () => mount.querySelector("[role=row][data-id]") !== null,
    );
    const before = firstCell();
    const header = [...mount.querySelectorAll<HTMLElement>("[role=columnheader]")].find((h) => h.textContent === "Title")!;
    const sort = await timed(() => header.click(), () => firstCell() !== before);
    return { paint, sort, shown: mount.querySelectorAll("[role=row][data-id]").length };
  },
  async table() {
    const paint = await timed(() => mount.append(plainTable()), () => mount.querySelector("tbody tr") !== null);
    const before = firstCell();
    const sort = await timed(() => mount.querySelector<HTMLElement>("thead th:nth-child(2)")!.click(), () => firstCell() !== before);
    return { paint, sort, shown: mount.querySelectorAll("tbody tr").length };
  },
};
