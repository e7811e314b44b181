// The text of the sample complaint: a fictional pleading, 68 numbered paragraphs, 7 counts.
// Every name, place and figure in it is invented.

export const complaintParagraphs: string[] = [
  // Nature of the action (1–4)
  "Plaintiff Marlowe Orchards, LLC brings this action to recover the value of 41,600 boxes of Honeycrest apples that spoiled in the cold-storage warehouse of Defendant Fenwick Cold Storage, Inc. during the winter of 2024.",
  "Fenwick agreed to hold the fruit at a controlled temperature and atmosphere until Marlowe called for it. It did not. For eleven days in January 2024 the refrigeration plant in Fenwick's Building C ran warm, and nobody told Marlowe.",
  "Defendant Darrow Refrigeration Co. serviced that plant under contract with Fenwick and signed off on a compressor repair that failed within a week.",
  'Defendant Gideon Fenwick, Fenwick\'s president, assured Marlowe in writing that the fruit was "holding perfectly" while his own logs showed otherwise.',
  // Parties (5–10)
  "Plaintiff Marlowe Orchards, LLC is a limited liability company organised under the laws of the State of Columbia with its principal place of business in Cedar County.",
  "Defendant Fenwick Cold Storage, Inc. is a Columbia corporation that operates controlled-atmosphere warehouses at 90 Quarry Road, Pell Valley.",
  "Defendant Darrow Refrigeration Co. is a Columbia corporation that installs and services industrial refrigeration systems.",
  "Defendant Gideon Fenwick is an individual residing in Cedar County and at all relevant times was the president of Fenwick Cold Storage, Inc.",
  "Pell Valley Growers Cooperative, of which Marlowe is a member, marketed part of the 2023 crop and is named for notice only.",
  "Halvorsen Mutual Insurance Company issued the warehouse legal liability policy on which Fenwick tendered this loss and is not a party.",
  // Jurisdiction and venue (11–13)
  "This Court has jurisdiction over this action because the amount in controversy exceeds the jurisdictional minimum of this Court.",
  "Venue is proper in Cedar County because the warehouse, the fruit and the events at issue were located here.",
  "Each Defendant resides or does business in Cedar County.",
  // Facts (14–40)
  "Marlowe grows apples on 310 acres near Pell Valley and sells through the cooperative and directly to regional grocers.",
  "On August 28, 2023, Marlowe and Fenwick signed a Storage Agreement under which Fenwick agreed to receive, store and release Marlowe's fruit in controlled-atmosphere rooms.",
  "The Storage Agreement required Fenwick to hold the fruit between 32 and 34 degrees Fahrenheit and to notify Marlowe within 24 hours of any temperature excursion.",
  "The Storage Agreement set a storage charge of $2.10 per box per month, which Marlowe paid in full for every month at issue.",
  "Between September 18 and October 6, 2023, Marlowe delivered 41,600 boxes of sound, graded Honeycrest apples to Fenwick's Building C.",
  "Fenwick issued warehouse receipts for every delivery and noted no defect in the fruit on any of them.",
  "Ruth Almanza, Marlowe's operations manager, inspected the fruit with Fenwick's staff on October 9, 2023 and found it in excellent condition.",
  "On November 30, 2023, Fenwick hired Darrow to service the compressors of Building C under a Service Agreement.",
  "On December 27, 2023, Darrow technician Tomas Reyes replaced the discharge valve of compressor 2 and invoiced Fenwick $86,400 for the work.",
  'Darrow\'s work order certified that compressor 2 was "tested and holding setpoint" although the replacement valve was of a type not rated for that compressor.',
  "On January 4, 2024, compressor 2 failed and the temperature in Building C began to climb.",
  "Fenwick's own logs show the rooms holding Marlowe's fruit above 40 degrees from January 4 to January 15, 2024.",
  "Fenwick did not notify Marlowe of the excursion within 24 hours, or at all, as the Storage Agreement required.",
  "On January 9, 2024, Ms. Almanza emailed Mr. Fenwick to ask about the fruit's condition before a scheduled release.",
  'On January 10, 2024, Mr. Fenwick replied that the fruit was "holding perfectly" and that the release could go ahead as planned.',
  "Relying on that answer, Marlowe kept the fruit in storage and contracted to sell 18,000 boxes for delivery in February at a price of $1,284,600.",
  "On February 6, 2024, Marlowe called for the first release and found the fruit soft, browning at the core and unsaleable.",
  "An independent inspector examined the fruit on February 8, 2024 and attributed the damage to prolonged warm storage in January.",
  "The buyer cancelled its purchase on February 12, 2024.",
  "Marlowe paid $312,000 to dispose of the spoiled fruit and to clean and return the bins.",
  "On February 20, 2024, Fenwick tendered the loss to Halvorsen Mutual, which denied coverage on April 2, 2024.",
  "Fenwick has refused to pay for the lost fruit.",
  "Darrow has refused to pay for the lost fruit.",
  "On information and belief, Fenwick's managers knew by January 5, 2024 that compressor 2 had failed and decided not to tell depositors until the repair was complete.",
  "On information and belief, Mr. Fenwick reviewed the temperature logs of Building C before he answered Ms. Almanza on January 10, 2024.",
  'Fenwick advertises its warehouses to growers as "monitored around the clock, with an alert to you the moment a room drifts".',
  "Marlowe sent a written demand to each Defendant on May 15, 2024; none responded.",
  // Count I (41–44)
  "Marlowe repeats the allegations above. The Storage Agreement is a valid and enforceable contract between Marlowe and Fenwick.",
  "Marlowe performed every obligation of the Storage Agreement, including timely payment of every storage charge.",
  "Fenwick breached the Storage Agreement by failing to hold the fruit at the agreed temperature and by failing to give the agreed notice of the excursion.",
  "As a direct result of Fenwick's breach, Marlowe lost the value of the fruit, the February sale and the cost of disposal.",
  // Count II (45–48)
  "Marlowe repeats the allegations above. Marlowe delivered the fruit to Fenwick in good condition for storage for hire.",
  "Fenwick accepted the fruit into its exclusive possession and control and issued warehouse receipts for it.",
  "Fenwick failed to return the fruit in the condition in which it was delivered.",
  "Marlowe has been damaged in an amount to be proved at trial.",
  // Count III (49–52)
  "Marlowe repeats the allegations above. Fenwick and Darrow each owed Marlowe a duty to use reasonable care in storing the fruit and in servicing the plant that kept it cold.",
  "Fenwick breached its duty by failing to monitor and respond to the excursion, and Darrow breached its duty by installing a valve not rated for compressor 2.",
  "The failure of compressor 2 and the unreported excursion caused the fruit to spoil.",
  "Marlowe suffered the losses described above as a result.",
  // Count IV (53–56)
  "Marlowe repeats the allegations above. Darrow's Service Agreement with Fenwick was made for the benefit of the depositors whose goods Building C held, Marlowe among them.",
  "Darrow impliedly warranted that its work would be performed in a good and workmanlike manner.",
  "Darrow breached that warranty by installing an unsuitable valve and certifying the compressor as sound.",
  "Marlowe was damaged by the breach.",
  // Count V (57–60)
  "Marlowe repeats the allegations above. On January 10, 2024 Fenwick, through Mr. Fenwick, told Marlowe that the fruit was holding perfectly, which was false.",
  "The statement was made in the course of Fenwick's business, without reasonable care as to its truth.",
  "Marlowe justifiably relied on the statement in keeping the fruit in storage and in contracting the February sale.",
  "Marlowe suffered pecuniary loss as a result of its reliance.",
  // Count VI (61–63)
  "Marlowe repeats the allegations above. Mr. Fenwick concealed the failure of compressor 2 and the excursion from Marlowe, facts material to Marlowe's decisions about its fruit.",
  "Mr. Fenwick had a duty to disclose those facts under the Storage Agreement and because he chose to speak about the fruit's condition, and he concealed them intending that Marlowe leave its fruit in storage.",
  "Marlowe relied on the concealment and was damaged.",
  // Count VII (64–66)
  "Marlowe repeats the allegations above. Fenwick's advertising of round-the-clock monitoring and instant alerts was unfair and deceptive.",
  "Fenwick made those representations in trade and commerce to growers throughout Cedar County.",
  "Marlowe is entitled to treble damages and attorney fees as the statute provides.",
  // Prayer (67–68)
  "Marlowe asks for judgment against Defendants, jointly and severally, for damages of not less than $2,150,000, treble damages under Count VII, pre-judgment interest and costs.",
  "Marlowe demands a jury on every issue so triable.",
];

export const complaintHeadings = [
  { number: 1, title: "Breach of Contract", first: "41" },
  { number: 2, title: "Breach of Bailment", first: "45" },
  { number: 3, title: "Negligence", first: "49" },
  {
    number: 4,
    title: "Breach of Implied Warranty of Workmanlike Service",
    first: "53",
  },
  { number: 5, title: "Negligent Misrepresentation", first: "57" },
  { number: 6, title: "Fraudulent Concealment", first: "61" },
  { number: 7, title: "Unfair Business Practices", first: "64" },
];

export const complaintMoney = [
  { amount: "$2.10", paragraph: "17" },
  { amount: "$86,400", paragraph: "22" },
  { amount: "$1,284,600", paragraph: "29" },
  { amount: "$312,000", paragraph: "33" },
  { amount: "$2,150,000", paragraph: "67" },
];
