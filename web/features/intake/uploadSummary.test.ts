import { describe, expect, it } from "vitest";
import type { UploadItem, UploadState } from "./uploadQueue";
import { summarizeUploads, uploadStatusLine } from "./uploadSummary";

const item = (
  state: UploadState,
  sent = 0,
  total = 0,
  extra: Partial<UploadItem> = {},
): UploadItem => ({
  id: `up-${state}-${sent}`,
  mode: "upload",
  matterId: "m",
  file: "/a.pdf",
  name: "a.pdf",
  fields: { custodian: "", source: "" },
  state,
  sent,
  total,
  ...extra,
});

describe("the status-bar summary", () => {
  it("is absent for an empty queue", () => {
    expect(summarizeUploads([])).toBeNull();
  });

  it.each([
    {
      name: "one running, one queued, one done",
      items: [item("sending", 50, 100), item("queued"), item("done", 0, 100)],
      label: "Uploading 2 of 3",
      warning: false,
      percent: 75,
    },
    {
      name: "nothing measured yet",
      items: [item("hashing"), item("queued")],
      label: "Uploading 1 of 2",
      warning: false,
      percent: 5,
    },
    {
      name: "a failed item kept beside new ones",
      items: [item("failed", 10, 100), item("queued", 0, 0)],
      label: "Uploading 2 of 2",
      warning: false,
      percent: 10,
    },
    {
      name: "one failed and one finished",
      items: [item("failed"), item("duplicate")],
      label: "1 upload failed",
      warning: true,
      percent: null,
    },
    {
      name: "two failed",
      items: [item("failed"), item("failed", 1)],
      label: "2 uploads failed",
      warning: true,
      percent: null,
    },
    {
      name: "only finished",
      items: [item("done"), item("duplicate")],
      label: "2 added",
      warning: false,
      percent: null,
    },
  ])("reads $label with $name", ({ items, label, warning, percent }) => {
    expect(summarizeUploads(items)).toEqual({ label, warning, percent });
  });
});

describe("an item's status line", () => {
  it.each([
    { it: item("queued"), want: "Waiting" },
    { it: item("hashing"), want: "Fingerprinting" },
    { it: item("waiting"), want: "Connection dropped · retrying" },
    { it: item("sending", 512, 3 * 1024 * 1024), want: "512 B of 3.0 MB" },
    { it: item("finishing", 2048, 2048), want: "2 KB of 2 KB" },
    { it: item("done", 0, 0, { code: "CAL-0212" }), want: "CAL-0212" },
    {
      it: item("duplicate", 0, 0, { code: "CAL-0203" }),
      want: " Already in evidence as CAL-0203",
    },
    {
      it: item("duplicate", 0, 0, { code: null }),
      want: " Already in evidence as ",
    },
    {
      it: item("failed", 0, 0, { error: "Files over 100 MB can't be added." }),
      want: "Files over 100 MB can't be added.",
    },
  ])("shows $it.state as '$want'", ({ it: given, want }) => {
    expect(uploadStatusLine(given).text).toBe(want);
  });
});
