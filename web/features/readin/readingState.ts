// What the reading view shows: the state the playback builds step by step.
export interface Paragraph {
  n: string;
  text: string;
}
export interface Claim {
  key: string;
  number: number;
  title: string;
  against: string[] | null;
  elements: { title: string; paragraphs: string[] }[];
  pending: boolean;
  ai: number | null;
}
export interface CastEntry {
  name: string;
  role: string;
  org: boolean;
  party: boolean;
}
export interface PleadedDate {
  title: string;
  iso: string | null;
  display: string;
  paragraph: string | null;
}
export interface Money {
  amount: string;
  paragraph: string;
}

export interface ReadingViewState {
  paragraphs: Paragraph[];
  focus: string | null;
  flash: string | null;
  claims: Claim[];
  cast: CastEntry[];
  dates: PleadedDate[];
  money: Money[];
  allegations: number;
  status: string;
  progress: number;
  latest: string | null;
}

export const initialView = (): ReadingViewState => ({
  paragraphs: [],
  focus: null,
  flash: null,
  claims: [],
  cast: [],
  dates: [],
  money: [],
  allegations: 0,
  status: "Opening",
  progress: 0,
  latest: null,
});
