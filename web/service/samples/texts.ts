// What the sample case's documents say: short, fictional papers of Calder Freight Co. v. Norwood
// Logistics, Inc., each saying what its evidence row's title promises.
import type { PdfBlock } from "./pdfWriter";

const caption: PdfBlock[] = [
  { text: "SUPERIOR COURT OF MARLOW COUNTY", style: "center" },
  { text: "CALDER FREIGHT CO., Plaintiff,", style: "center" },
  { text: "v.", style: "center" },
  { text: "NORWOOD LOGISTICS, INC., Defendant.", style: "center" },
  { text: "Case No. 24-CV-01873", style: "center" },
];

const numbered = (from: number, texts: string[]): PdfBlock[] =>
  texts.map((text, i) => ({ text: `${from + i}. ${text}` }));

const complaint: PdfBlock[] = [
  ...caption,
  { text: "COMPLAINT", style: "title" },
  {
    text: "Plaintiff Calder Freight Co. (“Calder”) alleges against Defendant Norwood Logistics, Inc. (“Norwood”) as follows:",
  },
  { text: "Nature of the Action", style: "heading" },
  ...numbered(1, [
    "Calder hauled Norwood’s refrigerated freight for more than two years under a Master Freight Services Agreement dated July 1, 2021. Norwood stopped paying in August 2023 and then terminated the agreement on a pretext.",
    "Norwood owes Calder $412,860.00 on Invoice 88-1203 and the early termination fee the agreement sets, and it kept the benefit of the lanes Calder built for it.",
  ]),
  { text: "Parties", style: "heading" },
  ...numbered(3, [
    "Calder Freight Co. is a motor carrier with its principal place of business in Marlow County.",
    "Norwood Logistics, Inc. is a distributor of chilled and frozen foods that ships from its warehouse at 14 Canal Street, Ashby.",
  ]),
  { text: "Facts", style: "heading" },
  ...numbered(5, [
    "On July 1, 2021 Calder and Norwood signed the Master Freight Services Agreement. Norwood promised a minimum of 60 loads a month and payment within 30 days of each invoice.",
    "Amendment 2 to the rate schedule, signed November 14, 2022, raised the fuel surcharge and set the early termination fee at three months of average billings.",
    "On August 3, 2023 Calder picked up the loads listed on Bill of Lading 4471 at Norwood’s dock. Norwood’s own staff loaded the trailers.",
    "Norwood’s warehouse temperature log for August 2023 shows its cold room above 5 °C on nine days before loading.",
    "On August 10, 2023 Dana Hollis, Norwood’s director of logistics, wrote to Jonah Calder about late loads. Every late load she named had been released late from Norwood’s dock.",
    "Calder invoiced Norwood $412,860.00 on Invoice 88-1203 on September 30, 2023. Norwood has paid nothing on it.",
    "On October 2, 2023 Norwood served a Notice of Termination citing late deliveries and damaged pallets.",
    "Norwood’s board had resolved in March 2023 to move its freight to another carrier; the reasons in the notice were found afterwards.",
  ]),
  { text: "Count I — Breach of Contract", style: "heading" },
  ...numbered(13, [
    "The agreement is a valid contract. Calder performed. Norwood failed to pay Invoice 88-1203 and failed to pay the early termination fee, damaging Calder in an amount to be proven at trial.",
  ]),
  {
    text: "Count II — Breach of the Implied Covenant of Good Faith",
    style: "heading",
  },
  ...numbered(14, [
    "Norwood terminated the agreement for reasons it knew were false, to avoid the fee the parties had bargained for.",
  ]),
  { text: "Count III — Negligent Misrepresentation", style: "heading" },
  ...numbered(15, [
    "Norwood represented that it would ship at least 60 loads a month, and Calder bought four refrigerated trailers relying on it.",
  ]),
  { text: "Count IV — Unjust Enrichment", style: "heading" },
  ...numbered(16, [
    "Norwood kept the benefit of Calder’s services without paying for them.",
  ]),
  { text: "Prayer for Relief", style: "heading" },
  {
    text: "Calder asks for damages of not less than $412,860.00, the early termination fee, interest, costs and such other relief as the Court finds just. Calder demands a jury trial.",
  },
  {
    text: "Dated March 11, 2024. Harrow Vance LLP, attorneys for Plaintiff Calder Freight Co.",
  },
];

const answer: PdfBlock[] = [
  ...caption,
  { text: "ANSWER AND AFFIRMATIVE DEFENSES", style: "title" },
  {
    text: "Defendant Norwood Logistics, Inc. answers the Complaint as follows:",
  },
  ...numbered(1, [
    "Norwood admits that the parties signed the Master Freight Services Agreement on July 1, 2021 and denies the rest of paragraph 1.",
    "Norwood denies that it owes any amount on Invoice 88-1203.",
    "Norwood admits paragraphs 3 and 4.",
    "Norwood denies that late loads were released late from its dock; Calder’s drivers arrived after their appointment times.",
  ]),
  { text: "Affirmative Defenses", style: "heading" },
  {
    text: "First Defense — Prior material breach. Calder delivered late on repeated occasions and damaged pallets in transit.",
  },
  {
    text: "Second Defense — Setoff. Any amount owed is reduced by the cargo claims Norwood paid its customers.",
  },
  { text: "Third Defense — Failure to mitigate." },
  {
    text: "Dated April 22, 2024. Counsel for Defendant Norwood Logistics, Inc.",
  },
];

const agreement: PdfBlock[] = [
  { text: "MASTER FREIGHT SERVICES AGREEMENT", style: "title" },
  {
    text: "This Master Freight Services Agreement is made on July 1, 2021 between Calder Freight Co. (“Carrier”) and Norwood Logistics, Inc. (“Shipper”).",
  },
  { text: "1. Services", style: "heading" },
  {
    text: "Carrier shall transport Shipper’s refrigerated freight between the lanes listed in the Rate Schedule, keeping each load at the temperature stated on its bill of lading.",
  },
  { text: "2. Volume", style: "heading" },
  {
    text: "Shipper shall tender a minimum of 60 loads a month. Carrier shall keep four refrigerated trailers available for Shipper’s lanes.",
  },
  { text: "3. Rates and Payment", style: "heading" },
  {
    text: "Rates are those of the Rate Schedule, as amended in writing. Shipper shall pay each invoice within 30 days of its date. Late payments bear interest at one percent a month.",
  },
  { text: "4. Loading", style: "heading" },
  {
    text: "Shipper loads and seals each trailer at its dock. Carrier is not liable for the condition of freight loaded warm or damaged before loading.",
  },
  { text: "5. Term and Termination", style: "heading" },
  {
    text: "The term is three years. Either party may end this Agreement for a material breach not cured within 30 days of written notice. Shipper may end it for convenience on paying the early termination fee of the Rate Schedule.",
  },
  { text: "6. Governing Law", style: "heading" },
  {
    text: "This Agreement is governed by the laws of the State in which Carrier has its principal place of business.",
  },
  {
    text: "Signed: Jonah Calder, President, Calder Freight Co. — Dana Hollis, Director of Logistics, Norwood Logistics, Inc.",
  },
];

const billOfLading: PdfBlock[] = [
  { text: "STRAIGHT BILL OF LADING No. 4471", style: "title" },
  {
    text: "Date: August 3, 2023. Carrier: Calder Freight Co. Shipper: Norwood Logistics, Inc., 14 Canal Street, Ashby.",
  },
  {
    text: "Consignee: Fairlane Markets distribution centre, Route 9, Westbrook.",
  },
  {
    text: "Freight: 22 pallets of chilled dairy, 18,400 lb. Temperature to be kept at 2 °C to 4 °C. Trailer R-118, seal 0093317.",
  },
  { text: "Loaded by shipper. Shipper’s load and count." },
  {
    text: "Received in apparent good order except as noted: pallets 7 and 12 wrapped loose at loading.",
  },
  { text: "Driver: M. Ortega. Dispatcher: Priya Raman." },
];

const exceptionReport: PdfBlock[] = [
  { text: "DELIVERY EXCEPTION REPORT", style: "title" },
  {
    text: "Report date: August 9, 2023. Prepared by Priya Raman, dispatch manager, Calder Freight Co.",
  },
  {
    text: "Load: Bill of Lading 4471, trailer R-118, delivered to Fairlane Markets, Westbrook, on August 4, 2023 at 06:40.",
  },
  {
    text: "Exception: the consignee refused pallets 7 and 12 as damaged. Both pallets had been wrapped loose at loading, as the bill of lading notes.",
  },
  {
    text: "Trailer temperature record: 3 °C throughout the trip. The seal was intact on arrival.",
  },
  {
    text: "Delay: the trailer left Norwood’s dock at 22:15, three hours after its appointment, because loading had not finished.",
  },
  {
    text: "Photographs of the damaged pallets were taken at the dock and sent to Norwood on August 12, 2023.",
  },
];

const boardMinutes: PdfBlock[] = [
  {
    text: "NORWOOD LOGISTICS, INC. — MINUTES OF THE BOARD OF DIRECTORS",
    style: "title",
  },
  {
    text: "Meeting of March 20, 2024, held at 14 Canal Street, Ashby. Present: all five directors; Dana Hollis attending.",
  },
  { text: "1. Calder Freight complaint", style: "heading" },
  {
    text: "Counsel reported the complaint Calder Freight Co. filed on March 11, 2024.",
  },
  {
    text: "Ms. Hollis reminded the board that it resolved in March 2023, before any late load, to move the company’s refrigerated freight to Brightline Carriers for its lower rates, and that management then looked for grounds to end the Calder agreement without paying its early termination fee.",
  },
  {
    text: "Resolved: that counsel defend the claim and that these minutes be kept highly confidential.",
  },
  { text: "2. Warehouse", style: "heading" },
  {
    text: "The board noted that the cold room compressor, which ran warm in August 2023, is to be replaced this year.",
  },
  { text: "The meeting closed at 17:30." },
];

const termination: PdfBlock[] = [
  { text: "NOTICE OF TERMINATION", style: "title" },
  { text: "October 2, 2023" },
  { text: "To: Jonah Calder, President, Calder Freight Co." },
  {
    text: "Norwood Logistics, Inc. gives notice that it terminates the Master Freight Services Agreement of July 1, 2021 for material breach, effective at once.",
  },
  {
    text: "The breaches are repeated late deliveries in August 2023 and the damaged pallets of Bill of Lading 4471.",
  },
  {
    text: "Norwood will pay no further invoices and no early termination fee.",
  },
  { text: "Dana Hollis, Director of Logistics, Norwood Logistics, Inc." },
];

const insuranceClaim: PdfBlock[] = [
  { text: "INSURANCE CLAIM FILE — CARGO CLAIM 23-0817", style: "title" },
  {
    text: "Insured: Calder Freight Co. Claim handler: Evan Brooks, controller.",
  },
  {
    text: "Loss: two pallets of chilled dairy refused at delivery on August 4, 2023 (Bill of Lading 4471). Claimed value $6,912.40.",
  },
  {
    text: "Adjuster’s finding: the pallets were wrapped loose at the shipper’s dock; the trailer held temperature; the loss is the shipper’s.",
  },
  { text: "Status: claim denied, September 18, 2023." },
];

export const samplePdfTexts: Record<string, PdfBlock[]> = {
  "CAL-0101": complaint,
  "CAL-0102": answer,
  "CAL-0103": agreement,
  "CAL-0201": billOfLading,
  "CAL-0202": exceptionReport,
  "CAL-0206": boardMinutes,
  "CAL-0208": termination,
  "CAL-0209": insuranceClaim,
};

/** The rate schedule's amendment, as the Word document's paragraphs and its table's rows. */
export const rateAmendment = {
  title: "Rate Schedule — Amendment 2",
  intro:
    "This Amendment 2 to the Rate Schedule of the Master Freight Services Agreement of July 1, 2021 between Calder Freight Co. and Norwood Logistics, Inc. takes effect on November 14, 2022.",
  rows: [
    ["Lane", "Rate per load", "Fuel surcharge"],
    ["Ashby to Westbrook", "$1,840.00", "14%"],
    ["Ashby to Harlow", "$2,310.00", "14%"],
    ["Ashby to Port Teller", "$2,975.00", "16%"],
  ],
  closing: [
    "Early termination fee: if Shipper ends the Agreement for convenience, it shall pay three months of its average monthly billings.",
    "All other terms of the Rate Schedule stand.",
    "Signed: Jonah Calder for Calder Freight Co.; Dana Hollis for Norwood Logistics, Inc.",
  ],
};

export const lateLoadsEmail = [
  "From: Dana Hollis <dhollis@norwood-logistics.example>",
  "To: Jonah Calder <jcalder@calderfreight.example>",
  "Subject: Late loads this week",
  "Date: Thu, 10 Aug 2023 16:05:00 -0400",
  "MIME-Version: 1.0",
  "Content-Type: text/plain; charset=utf-8",
  "",
  "Jonah,",
  "",
  "Three of your loads were late to Fairlane this week, and Westbrook refused two",
  "pallets on the 4th. We cannot keep going like this.",
  "",
  "Dana",
  "",
].join("\r\n");

/** The August temperature log: one reading a day of Norwood's cold room. */
export function temperatureLog(): string {
  const warm = new Set([2, 3, 7, 8, 14, 15, 21, 22, 28]);
  const lines = ["date,cold room °C,checked by"];
  for (let day = 1; day <= 31; day++) {
    const reading = warm.has(day)
      ? 5.5 + (day % 3) * 0.4
      : 3.1 + (day % 4) * 0.2;
    lines.push(
      `2023-08-${String(day).padStart(2, "0")},${reading.toFixed(1)},night shift`,
    );
  }
  return `${lines.join("\n")}\n`;
}
