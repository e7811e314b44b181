// The recorded reading of the sample complaint: what the service streamed while it read the
// pleading of complaintText.ts, played back by the new-case window and the read-in dialog.
import type { CaptionFields, RecordedEvent } from "../contract/records";
import {
  complaintHeadings,
  complaintMoney,
  complaintParagraphs,
} from "./complaintText";

type Part = { type: string } & Record<string, unknown>;
const ps = (...numbers: number[]) => numbers.map(String);

const parties: Part[] = [
  { type: "party", name: "Marlowe Orchards, LLC", role: "PLAINTIFF" },
  { type: "party", name: "Fenwick Cold Storage, Inc.", role: "DEFENDANT" },
  { type: "party", name: "Darrow Refrigeration Co.", role: "DEFENDANT" },
  { type: "party", name: "Gideon Fenwick", role: "DEFENDANT" },
  { type: "party", name: "Pell Valley Growers Cooperative", role: "NOMINAL" },
  {
    type: "party",
    name: "Halvorsen Mutual Insurance Company",
    role: "NON_PARTY",
  },
];

const FENWICK = "Fenwick Cold Storage, Inc.";
const DARROW = "Darrow Refrigeration Co.";
const GIDEON = "Gideon Fenwick";

// Per count: who it is against and its elements with the paragraphs that plead them.
const claims: { against: string[]; elements: [string, string[]][] }[] = [
  {
    against: [FENWICK],
    elements: [
      ["A valid and enforceable contract", ps(15, 16, 41)],
      ["Plaintiff performed its obligations", ps(17, 18, 42)],
      ["Defendant breached the contract", ps(25, 26, 43)],
      ["Damages caused by the breach", ps(29, 31, 33, 44)],
    ],
  },
  {
    against: [FENWICK],
    elements: [
      ["Goods delivered in good condition", ps(18, 20, 45)],
      ["Bailee accepted exclusive possession", ps(19, 46)],
      ["Goods not returned in like condition", ps(30, 31, 47)],
      ["Damages", ps(48)],
    ],
  },
  {
    against: [FENWICK, DARROW],
    elements: [
      ["Duty of reasonable care", ps(16, 21, 49)],
      ["Breach of the duty", ps(23, 26, 50)],
      ["Causation", ps(24, 25, 31, 51)],
      ["Damages", ps(33, 52)],
    ],
  },
  {
    against: [DARROW],
    elements: [
      ["Service contract for plaintiff's benefit", ps(21, 53)],
      ["Implied warranty of workmanlike service", ps(54)],
      ["Breach of the warranty", ps(22, 23, 55)],
      ["Damages", ps(56)],
    ],
  },
  {
    against: [FENWICK, GIDEON],
    elements: [
      ["False statement of fact", ps(28, 57)],
      ["Made in the course of business without reasonable care", ps(38, 58)],
      ["Justifiable reliance", ps(29, 59)],
      ["Pecuniary loss", ps(32, 33, 60)],
    ],
  },
  {
    against: [GIDEON],
    elements: [
      ["Concealment of a material fact", ps(37, 61)],
      ["Duty to disclose", ps(16, 62)],
      ["Intent that plaintiff act on the concealment", ps(62)],
      ["Reliance and damage", ps(63)],
    ],
  },
  {
    against: [FENWICK],
    elements: [
      ["Unfair or deceptive act", ps(39, 64)],
      ["In trade or commerce", ps(65)],
      ["Impact on the public interest", []],
    ],
  },
];

const people: Part[] = [
  {
    type: "person",
    fullName: "Ruth Almanza",
    role: "Operations manager, Marlowe Orchards",
  },
  {
    type: "person",
    fullName: "Tomas Reyes",
    role: "Refrigeration technician, Darrow",
  },
];

const facts: [string, string[]][] = [
  ["Marlowe grows apples on 310 acres near Pell Valley.", ps(14)],
  ["Marlowe and Fenwick signed a Storage Agreement.", ps(15)],
  ["The agreement required storage between 32 and 34 °F.", ps(16)],
  ["The agreement required notice of an excursion within 24 hours.", ps(16)],
  ["Marlowe paid every storage charge.", ps(17)],
  ["Marlowe delivered 41,600 boxes of sound fruit.", ps(18)],
  ["Fenwick's receipts noted no defect.", ps(19)],
  ["A joint inspection found the fruit in excellent condition.", ps(20)],
  ["Fenwick hired Darrow to service the compressors of Building C.", ps(21)],
  ["Darrow replaced the discharge valve of compressor 2.", ps(22)],
  ["The replacement valve was not rated for compressor 2.", ps(23)],
  ["Darrow certified compressor 2 as holding setpoint.", ps(23)],
  ["Compressor 2 failed.", ps(24)],
  ["The rooms ran above 40 °F for eleven days.", ps(25)],
  ["Fenwick gave Marlowe no notice of the excursion.", ps(26)],
  ["Ms. Almanza asked Mr. Fenwick about the fruit's condition.", ps(27)],
  ["Mr. Fenwick said the fruit was holding perfectly.", ps(28)],
  ["Marlowe contracted a February sale of 18,000 boxes.", ps(29)],
  ["The fruit was unsaleable at the first release.", ps(30)],
  ["An inspector attributed the damage to warm storage.", ps(31)],
  ["The buyer cancelled its purchase.", ps(32)],
  ["Marlowe paid to dispose of the fruit and clean the bins.", ps(33)],
  ["Fenwick's insurer denied coverage.", ps(34)],
  ["Fenwick refused to pay for the fruit.", ps(35)],
  ["Darrow refused to pay for the fruit.", ps(36)],
  ["Fenwick's managers knew of the failure by January 5.", ps(37)],
  ["Mr. Fenwick reviewed the logs before answering.", ps(38)],
  ["Fenwick advertises round-the-clock monitoring and alerts.", ps(39)],
  ["Marlowe sent written demands to every defendant.", ps(40)],
  ["Fenwick's advertising reached growers across the county.", ps(65)],
];

const dates: [string, string | null, string, string[]][] = [
  ["Storage Agreement signed", "2023-08-28", "August 28, 2023", ps(15)],
  ["First delivery to Building C", "2023-09-18", "September 18, 2023", ps(18)],
  ["Last delivery to Building C", "2023-10-06", "October 6, 2023", ps(18)],
  ["Joint inspection of the fruit", "2023-10-09", "October 9, 2023", ps(20)],
  [
    "Darrow hired to service the compressors",
    "2023-11-30",
    "November 30, 2023",
    ps(21),
  ],
  ["Discharge valve replaced", "2023-12-27", "December 27, 2023", ps(22)],
  ["Compressor 2 failed", "2024-01-04", "January 4, 2024", ps(24)],
  ["Managers knew of the failure", "2024-01-05", "January 5, 2024", ps(37)],
  [
    "Ms. Almanza's email to Mr. Fenwick",
    "2024-01-09",
    "January 9, 2024",
    ps(27),
  ],
  ["Mr. Fenwick's reply", "2024-01-10", "January 10, 2024", ps(28)],
  ["Excursion ended", "2024-01-15", "January 15, 2024", ps(25)],
  ["First release called", "2024-02-06", "February 6, 2024", ps(30)],
  ["Independent inspection", "2024-02-08", "February 8, 2024", ps(31)],
  ["Buyer cancelled", "2024-02-12", "February 12, 2024", ps(32)],
  ["Loss tendered to the insurer", "2024-02-20", "February 20, 2024", ps(34)],
  ["Coverage denied", "2024-04-02", "April 2, 2024", ps(34)],
  ["Written demands sent", "2024-05-15", "May 15, 2024", ps(40)],
  ["Winter storage season", null, "the winter of 2024", ps(1)],
];

/** The 97 findings in the order the service sent them. */
function findings(): Part[] {
  const out: Part[] = [...parties];
  claims.forEach((claim, i) => {
    const index = i + 1;
    const heading = complaintHeadings[i]!;
    out.push({
      type: "count",
      index,
      number: heading.number,
      title: heading.title,
    });
    out.push({ type: "against", index, against: claim.against });
    for (const [title, paragraphs] of claim.elements)
      out.push({ type: "element", count: index, title, paragraphs });
  });
  out.push(...people);
  // The service interleaves allegations and dates as it meets them in the text.
  const f = facts.map(([statement, paragraphs]): Part => ({
    type: "fact",
    statement,
    paragraphs,
  }));
  const d = dates.map(([title, iso, display, paragraphs]): Part => ({
    type: "date",
    title,
    iso,
    display,
    paragraphs,
  }));
  while (f.length || d.length) {
    out.push(...f.splice(0, 2));
    out.push(...d.splice(0, 1));
  }
  return out;
}

const fields: CaptionFields = {
  name: "Marlowe Orchards v. Fenwick Cold Storage",
  court: "Superior Court of Cedar County, State of Columbia",
  caseNumber: "25-CV-04417",
  judge: "Hon. Miriam T. Okello",
  plaintiffs: "Marlowe Orchards, LLC",
  defendants:
    "Fenwick Cold Storage, Inc.; Darrow Refrigeration Co.; Gideon Fenwick",
  juryDemand: true,
};

const title = "Complaint for Damages and Demand for Jury Trial";

/** The new-case result the service sent once the findings were saved. */
function result(parts: Part[]) {
  const elements = claims.flatMap((c) => c.elements);
  const sought = complaintMoney.find((m) => m.paragraph === "67")!;
  return {
    look: {
      claims: claims.map((claim, i) => ({
        number: complaintHeadings[i]!.number,
        title: complaintHeadings[i]!.title,
        against: claim.against,
        elements: claim.elements.map(([t, paragraphs]) => ({
          title: t,
          paragraphs,
        })),
      })),
      stats: {
        claims: claims.length,
        elements: elements.length,
        pleaded: elements.filter(([, p]) => p.length > 0).length,
        people: parties.length + people.length,
        dates: dates.length,
        allegations: facts.length,
        paragraphs: complaintParagraphs.length,
      },
      sought,
      money: complaintMoney,
      look: [
        {
          tone: "red",
          where: "Count 7",
          title: "Impact on the public interest",
          detail: "No paragraph pleads this element.",
        },
        {
          tone: "amber",
          where: "¶ 37",
          title: "On information and belief",
          detail:
            "Pleaded on information and belief: the managers' knowledge of the failure.",
        },
        {
          tone: "amber",
          where: "¶ 38",
          title: "On information and belief",
          detail:
            "Pleaded on information and belief: Mr. Fenwick's review of the logs.",
        },
        {
          tone: "amber",
          where: "Count 2",
          title: "Damages with no figure",
          detail: "¶ 48 leaves the amount to be proved at trial.",
        },
      ],
    },
    notes: ["Sample complaint: nothing was sent to the service."],
    proposed: { findings: parts.length },
  };
}

/** Milliseconds at which each of the 97 findings arrived: a steady pace with irregular gaps. */
function partTimes(count: number): number[] {
  return Array.from(
    { length: count },
    (_, i) => 3_100 + Math.round(i * 627.3) + ((i * 37) % 211),
  );
}

function recording(): RecordedEvent[] {
  const parts = findings();
  const times = partTimes(parts.length);
  return [
    {
      at: 0,
      event: "parsed",
      data: {
        paragraphs: complaintParagraphs.map((text, i) => ({
          n: String(i + 1),
          text,
        })),
        headings: complaintHeadings,
        money: complaintMoney,
      },
    },
    ...parts.map((data, i) => ({ at: times[i]!, event: "part", data })),
    { at: 64_902, event: "stage", data: { stage: "saving" } },
    { at: 67_178, event: "done", data: result(parts) },
  ];
}

/** The recorded reading of the fictional sample complaint. */
export const sampleComplaint = {
  fields,
  title,
  paragraphs: complaintParagraphs.length,
  counts: complaintHeadings.length,
  events: recording(),
};
